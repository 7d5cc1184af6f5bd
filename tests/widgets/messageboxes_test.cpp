// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/messageboxes.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class MessageBoxesTest : public QObject
{
    Q_OBJECT

public:
    enum Which { Connect, StartUp, VersionFile, PendingCall, Rename, Password, Notice, Problem };
    Q_ENUM(Which)

private:
    static std::unique_ptr<QMessageBox> make(Which which)
    {
        switch (which) {
        case Connect:
            return messageboxes::hostNotRunning(nullptr);
        case StartUp:
            return messageboxes::startupHostNotRunning(u"Start AutoCAD version 15 and try again."_s);
        case VersionFile:
            return messageboxes::versionFileProblem(u"Can't find AutoCAD Version!"_s);
        case PendingCall:
            return messageboxes::pleaseCompleteCommand(nullptr);
        case Rename:
            return messageboxes::invalidFilename(nullptr, u"C:\\Lib\\Door.dwg"_s);
        case Password:
            return messageboxes::authenticationFailure(nullptr, u"Invalid Password!"_s);
        case Notice:
            return messageboxes::notice(nullptr, u"Error accessing drive A:!"_s);
        case Problem:
            return messageboxes::problem(nullptr, u"Door.dwg could not be moved"_s);
        }
        return nullptr;
    }

private Q_SLOTS:
    void fixedTexts_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QMessageBox::Icon>("icon");
        const QString notRunning = u"AutoCAD is not running!"_s;
        QTest::newRow("connect") << Connect << notRunning << u"Start AutoCAD and try again."_s << QMessageBox::Critical;
        QTest::newRow("start-up") << StartUp << notRunning << u"Start AutoCAD version 15 and try again."_s
                                  << QMessageBox::Critical;
        QTest::newRow("version file") << VersionFile << u"Tessarin"_s << u"Can't find AutoCAD Version!"_s
                                      << QMessageBox::NoIcon;
        QTest::newRow("pending call") << PendingCall << u"Tessarin"_s << u"Please complete the current command."_s
                                      << QMessageBox::NoIcon;
        QTest::newRow("rename") << Rename << u"Tessarin - Invalid Filename!"_s << u"C:\\Lib\\Door.dwg already exists."_s
                                << QMessageBox::Warning;
        QTest::newRow("password") << Password << u"Authentification Failure"_s << u"Invalid Password!"_s
                                  << QMessageBox::Warning;
        QTest::newRow("notice") << Notice << u"Tessarin"_s << u"Error accessing drive A:!"_s << QMessageBox::NoIcon;
        QTest::newRow("problem") << Problem << u"Tessarin"_s << u"Door.dwg could not be moved"_s
                                 << QMessageBox::Warning;
    }
    void fixedTexts()
    {
        QFETCH(Which, which);
        const std::unique_ptr<QMessageBox> box = make(which);
        QTEST(box->windowTitle(), "title");
        QTEST(box->text(), "text");
        QTEST(box->icon(), "icon");
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // A folder in a shared library named like markup, an image whose source is a FIFO: the message
    // naming it shows the name as it is, and never tries to load the image (which would hang the
    // window on the FIFO).
    void namesFromTheLibraryAreShownAsText()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(u"f"_s));
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        const QString name = u"<img src=%1><b>Doors</b>"_s.arg(QFile::decodeName(fifo));
        const std::unique_ptr<QMessageBox> box = messageboxes::problem(nullptr, name + u" could not be moved"_s);
        QCOMPARE(box->textFormat(), Qt::PlainText); // checked before it is shown: else the show would hang
        box->show();
        QCoreApplication::processEvents();
        const QList<QLabel *> labels = box->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&name](const QLabel *label) {
            return label->text() == name + u" could not be moved"_s && label->textFormat() == Qt::PlainText;
        }));
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "messageboxes_test.moc"

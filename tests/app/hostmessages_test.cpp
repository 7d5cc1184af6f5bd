#include "app/hostmessages.h"

#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

class HostMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedMessages_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("connect") << 0 << u"AutoCAD is not running!"_s << u"Start AutoCAD and try again."_s
                                 << int(QMessageBox::Critical);
        QTest::newRow("start-up") << 1 << u"AutoCAD is not running!"_s << u"Start AutoCAD version 15 and try again."_s
                                  << int(QMessageBox::Critical);
        QTest::newRow("version file") << 2 << u"Tessarin"_s << u"Can't find AutoCAD Version!"_s
                                      << int(QMessageBox::NoIcon);
    }
    void fixedMessages()
    {
        QFETCH(int, which);
        const std::unique_ptr<QMessageBox> box = which == 0 ? hostNotRunningBox()
            : which == 1 ? startupHostNotRunningBox(u"Start AutoCAD version 15 and try again."_s)
                         : versionFileProblemBox(u"Can't find AutoCAD Version!"_s);
        QTEST(box->windowTitle(), "title");
        QTEST(box->text(), "text");
        QTEST(int(box->icon()), "icon");
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(HostMessagesTest)
#include "hostmessages_test.moc"

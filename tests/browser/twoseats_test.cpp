// SPDX-License-Identifier: GPL-3.0-or-later
// Two seats editing one drawing's settings: this window, and another process writing the side file
// (the command-line tool, as a second drafter's program would).
#include "mainwindowfixture.h"

#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include "unlocking.h"

#include <QProcess>
#include <QTest>

namespace {

// The other seat sets the description of `drawing`; false when it could not.
bool otherSeatDescribes(const QString &drawing, const QString &description)
{
    QProcess cli;
    cli.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"),
              {u"settings"_s, u"set"_s, drawing, u"Description"_s, description});
    return cli.waitForFinished(30000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
}

} // namespace

class TwoSeatsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEditNeverOverwritesAnotherSeatUnasked_data();
    void anEditNeverOverwritesAnotherSeatUnasked();
    void theirChangeShowsAsTheWindowIsActivated();
    void aChangedFolderWaitsForTheEditInProgress();
};

void TwoSeatsTest::anEditNeverOverwritesAnotherSeatUnasked_data()
{
    QTest::addColumn<bool>("theirsFirst");                   // the other seat writes before this window reads
    QTest::addColumn<QString>("typed");                      // into the layer field; empty: the field only visited
    QTest::addColumn<QMessageBox::StandardButton>("answer"); // NoButton: no question expected
    QTest::addColumn<QString>("description");                // what the side file then holds
    QTest::addColumn<QString>("layer");

    QTest::newRow("theirs after the read, kept")
        << false << u"A-MINE"_s << QMessageBox::No << u"Their door"_s << QString();
    QTest::newRow("theirs after the read, mine written over")
        << false << u"A-MINE"_s << QMessageBox::Yes << u"D01.dwg"_s << u"A-MINE"_s;
    QTest::newRow("theirs before the read")
        << true << u"A-MINE"_s << QMessageBox::NoButton << u"Their door"_s << u"A-MINE"_s;
    QTest::newRow("a field only visited")
        << false << QString() << QMessageBox::NoButton << u"Their door"_s << QString();
}

void TwoSeatsTest::anEditNeverOverwritesAnotherSeatUnasked()
{
    QFETCH(bool, theirsFirst);
    QFETCH(QString, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, description);
    QFETCH(QString, layer);

    Fixture fixture(2);
    const QString drawing = fixture.library.path(u"D01.dwg"_s);
    QVERIFY(unlocked(fixture));
    if (theirsFirst)
        QVERIFY(otherSeatDescribes(drawing, u"Their door"_s));
    fixture.refreshButton()->click(); // this window reads D01
    QCOMPARE(fixture.pages().selectedDrawing(), drawing);
    if (!theirsFirst)
        QVERIFY(otherSeatDescribes(drawing, u"Their door"_s));

    QLineEdit *field = fixture.layerText();
    field->setFocus();
    QTest::keyClicks(field, typed);
    const QString question = answerNextMessage(answer, [&] {
        fixture.pageList()->setFocus();
        QCoreApplication::processEvents();
    });
    if (answer == QMessageBox::NoButton) {
        QCOMPARE(question, QString());
    } else {
        QVERIFY2(question.startsWith(QDir::toNativeSeparators(fixture.library.path(u"D01.DWI"_s))
                                     + u" was changed by someone else"_s),
                 qPrintable(question));
        // Both values of each setting the two hold differently, and nothing of those they agree on.
        QVERIFY2(question.contains(u"\nLayer Name: theirs \"\", yours \"A-MINE\"\n"_s), qPrintable(question));
        QVERIFY2(question.contains(u"\nDescription: theirs \"Their door\", yours \"D01.dwg\"\n"_s),
                 qPrintable(question));
        QVERIFY2(!question.contains(u"Layer Color"_s), qPrintable(question));
    }

    const BlockSettings stored = *SideFile::read(drawing).settings();
    QCOMPARE(stored.description, description);
    QCOMPARE(stored.layer, layer);
    // The panel shows what the file holds.
    QCOMPARE(fixture.description()->toPlainText(), description);
    QCOMPARE(field->text(), layer);
}

void TwoSeatsTest::theirChangeShowsAsTheWindowIsActivated()
{
    Fixture fixture(2);
    const QString drawing = fixture.library.path(u"D01.dwg"_s);
    QCOMPARE(fixture.pages().selectedDrawing(), drawing);
    QVERIFY(otherSeatDescribes(drawing, u"Their door"_s));
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(fixture.window.get(), &activation);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.description()->toPlainText(), u"Their door"_s, 200); // from the listing
}

// The folder changing elsewhere never ends the drafter's edit: the page follows once it is over.
void TwoSeatsTest::aChangedFolderWaitsForTheEditInProgress()
{
    Fixture fixture(2);
    QVERIFY(unlocked(fixture));
    QTest::qWait(200); // the prompt's closing leaves the window inactive here, later
    fixture.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QLineEdit *field = fixture.layerText();
    field->setFocus();
    QTest::keyClicks(field, u"A-MINE"_s);
    fixture.library.write(u"A.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    QTest::qWait(1000); // the change notice has come and gone
    QVERIFY(field->hasFocus());
    QCOMPARE(fixture.pages().drawingCount(), 2);

    fixture.pageList()->setFocus();
    QTRY_COMPARE(fixture.pages().drawingCount(), 3);
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D01.dwg"_s));
    QCOMPARE(SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings()->layer, u"A-MINE"_s);
}

QTEST_MAIN(TwoSeatsTest)
#include "twoseats_test.moc"

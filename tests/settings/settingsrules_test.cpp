// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsrules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SettingsRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What AutoCAD and the side file would refuse is refused with the reason; the rest passes.
    void refusal_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refused"); // empty: taken
        QTest::newRow("a plain layer") << u"Layer"_s << u"A-DOOR-Ü"_s << QString();
        QTest::newRow("no layer") << u"Layer"_s << QString() << QString();
        QTest::newRow("a slash in a layer")
            << u"Layer"_s << u"A/B"_s << u"AutoCAD does not allow \"/\" in a layer name."_s;
        QTest::newRow("several, each once")
            << u"Layer"_s << u"a<b>c<d`"_s << u"AutoCAD does not allow \"<\", \">\", \"`\" in a layer name."_s;
        QTest::newRow("a layer of 255") << u"Layer"_s << QString(255, u'L') << QString();
        QTest::newRow("a layer of 256") << u"Layer"_s << QString(256, u'L')
                                        << u"A layer name holds at most 255 characters; this one has 256."_s;
        QTest::newRow("a colour entry") << u"Color"_s << u"7 White"_s << QString();
        QTest::newRow("an entry in another case") << u"Color"_s << u"8 dark grey"_s << QString();
        QTest::newRow("a colour number") << u"Color"_s << u"42"_s << QString();
        QTest::newRow("a low colour number") << u"Color"_s << u"3"_s << QString();
        QTest::newRow("no colour") << u"Color"_s << QString() << QString();
        const auto noColour = [](const QString &typed) {
            return u"\"%1\" is no colour AutoCAD takes: give a colour number from 1 to 255 (alone, or as the list "
                   u"offers it: \"7 White\"), a colour's name from Red to White, or a true colour as red, green "
                   u"and blue (\"255,0,0\")."_s.arg(typed);
        };
        for (const QString &typed :
             {u"999"_s, u"0"_s, u"256"_s, u"-1"_s, u"abc"_s, u"7 Purple"_s, u"255,0,256"_s, u"255,0"_s, u"255, 0, 0"_s,
              u"Grey"_s, u"Burnt Umber"_s, u"07"_s, u"+7"_s, u" 7"_s, u"7 "_s, u" Red"_s})
            QTest::addRow("not a colour: %s", qPrintable(typed)) << u"Color"_s << typed << noColour(typed);
        for (const QString &typed : {u"7"_s, u"7 White"_s, u"255"_s, u"1 red"_s, u"9 Light Grey"_s, u"Red"_s,
                                     u"magenta"_s, u"255,0,0"_s, u"0,128,255"_s})
            QTest::addRow("a colour: %s", qPrintable(typed)) << u"Color"_s << typed << QString();
        QTest::newRow("a slash in a description") << u"Description"_s << u"Door 1/2"_s << QString();
        QTest::newRow("a question mark") << u"Description"_s << u"Door?"_s << QString();
        QTest::newRow("Cyrillic") << u"Description"_s << u"Стул"_s
                                  << u"The drawing's settings file cannot hold \"С\", \"т\", \"у\", \"л\": it is "
                                     u"written in Windows-1252."_s;
        QTest::newRow("CJK in a layer") << u"Layer"_s << u"椅子"_s
                                        << u"The drawing's settings file cannot hold \"椅\", \"子\": it is written in "
                                           u"Windows-1252."_s;
        QTest::newRow("Greek in a command") << u"Command"_s << u"(ω)"_s
                                            << u"The drawing's settings file cannot hold \"ω\": it is written in "
                                               u"Windows-1252."_s;
        QTest::newRow("beyond 16 bits") << u"Description"_s << u"Door 🚪"_s
                                        << u"The drawing's settings file cannot hold \"🚪\": it is written in "
                                           u"Windows-1252."_s;
        QTest::newRow("the euro sign") << u"Description"_s << u"Door, 120 €"_s << QString();
    }
    // What is stored for a colour typed in the panel or given to the command line: one form for each.
    void storedColour_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a name") << u"Red"_s << u"1 Red"_s;
        QTest::newRow("a name in another case") << u"gReEn"_s << u"3 Green"_s;
        QTest::newRow("white") << u"white"_s << u"7 White"_s;
        QTest::newRow("a low number") << u"3"_s << u"3 Green"_s;
        QTest::newRow("a list entry in another case") << u"8 dark grey"_s << u"8 Dark Grey"_s;
        QTest::newRow("a number above nine") << u"42"_s << u"42"_s;
        QTest::newRow("blanks around") << u" 5 "_s << u"5 Blue"_s;
        QTest::newRow("a true colour") << u"255,0,0"_s << u"255,0,0"_s;
        QTest::newRow("a true colour with blanks") << u" 255, 0 ,7"_s << u"255,0,7"_s;
        QTest::newRow("no colour") << QString() << QString();
        QTest::newRow("not a colour: kept for the refusal") << u"Burnt Umber"_s << u"Burnt Umber"_s;
        QTest::newRow("grey has no colour name") << u"grey"_s << u"grey"_s;
    }
    void storedColour()
    {
        QFETCH(QString, typed);
        QTEST(settingsrules::storedColour(typed), "stored");
    }

    void refusal()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, refused);
        const Result<> allowed = settingsrules::check(key, value);
        QCOMPARE(allowed.ok(), refused.isEmpty());
        QCOMPARE(allowed.error(), refused);
    }
};

QTEST_GUILESS_MAIN(SettingsRulesTest)
#include "settingsrules_test.moc"

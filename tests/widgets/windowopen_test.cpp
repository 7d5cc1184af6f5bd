// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/windowopen.h"

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class WindowOpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsOpenWindowsByTrimmedExactName()
    {
        QWidget search;
        search.setObjectName(u"SearchWindow"_s);
        QVERIFY(!isWindowOpen(u"SearchWindow"_s));
        search.show();
        QVERIFY(isWindowOpen(u"SearchWindow"_s));
        QVERIFY(isWindowOpen(u"  SearchWindow "_s));
        QVERIFY(!isWindowOpen(u"searchwindow"_s));
        search.close();
        QVERIFY(!isWindowOpen(u"SearchWindow"_s));
    }
};

QTEST_MAIN(WindowOpenTest)
#include "windowopen_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of the current folder: what it goes to, what it refuses, and what it tells.
#include "browser/foldernavigator.h"

#include "testdir.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class FolderNavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A folder that can be shown is gone to and told, even when shown already (the list is then shown
    // afresh); one that cannot leaves the folder as it was, tells nothing and says why.
    void goesOrSaysWhyNot()
    {
        TestDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"Doors"_s));
        FolderNavigator navigator;
        QSignalSpy changed(&navigator, &FolderNavigator::folderChanged);
        QVERIFY(navigator.goTo(dir.path(u"Doors/../Doors"_s)));
        QCOMPARE(navigator.folder(), dir.path(u"Doors"_s));
        QVERIFY(navigator.goTo(dir.path(u"Doors"_s)));
        QCOMPARE(changed.size(), 2);

        const Result<> refused = navigator.goTo(dir.path(u"Gone"_s));
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains(u"does not exist"_s), qPrintable(refused.error()));
        QCOMPARE(navigator.folder(), dir.path(u"Doors"_s));
        QCOMPARE(changed.size(), 2);
    }

    // After a refusal at start: the nearest folder above that can be shown, else the fallback.
    void goesNearARefusedFolder()
    {
        TestDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"Doors"_s));
        FolderNavigator navigator;
        navigator.goNear(dir.path(u"Doors/Gone/Deeper"_s), dir.path());
        QCOMPARE(navigator.folder(), dir.path(u"Doors"_s));
    }

    // Down the folder list the library stays the one opened; any other way, or down out of it, opens
    // another. The root is known when the folder is announced.
    void theLibraryFolderOpened()
    {
        TestDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"Lib/Doors/Single"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"Other"_s));
        FolderNavigator navigator;
        QStringList rootsAnnounced;
        connect(&navigator, &FolderNavigator::folderChanged, this,
                [&] { rootsAnnounced << QDir(dir.path()).relativeFilePath(navigator.libraryRoot()); });
        QVERIFY(navigator.goTo(dir.path(u"Lib"_s)));
        QVERIFY(navigator.goDown(dir.path(u"Lib/Doors"_s)));
        QVERIFY(navigator.goDown(dir.path(u"Lib/Doors/Single"_s)));
        QVERIFY(!navigator.goDown(dir.path(u"Lib/Gone"_s)));
        QCOMPARE(navigator.libraryRoot(), dir.path(u"Lib"_s));
        QVERIFY(navigator.goDown(dir.path(u"Other"_s)));
        QVERIFY(navigator.goTo(dir.path(u"Lib/Doors"_s)));
        QCOMPARE(rootsAnnounced, (QStringList{u"Lib"_s, u"Lib"_s, u"Lib"_s, u"Other"_s, u"Lib/Doors"_s}));
    }
};

QTEST_GUILESS_MAIN(FolderNavigatorTest)
#include "foldernavigator_test.moc"

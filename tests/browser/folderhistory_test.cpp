// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/folderhistory.h"

#include "testdir.h"

#include <QDir>
#include <QTest>
#include <QThread>

#include <vector>

using namespace Qt::StringLiterals;

class FolderHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void favouritesComeAndGo()
    {
        TestDir dir;
        FolderHistory history(dir.path(u"config/Tessarin.ini"_s));
        QVERIFY(history.favourites().isEmpty());
        history.addFavourite(u"/srv/blocks/doors"_s);
        history.addFavourite(u"/srv/blocks/windows/"_s); // one spelling of a folder
        history.addFavourite(u"/srv/blocks/doors/./"_s); // and another, already there
        history.addFavourite(u"/srv/Blöcke, \"alt\""_s); // characters the file must keep
        QCOMPARE(history.favourites(),
                 (QStringList{u"/srv/blocks/windows"_s, u"/srv/blocks/doors"_s, u"/srv/Blöcke, \"alt\""_s}));
        history.removeFavourite(u"/srv/blocks/windows"_s);
        QCOMPARE(history.favourites(), (QStringList{u"/srv/blocks/doors"_s, u"/srv/Blöcke, \"alt\""_s}));
        // Another instance, or the next run, reads the same.
        QCOMPARE(FolderHistory(dir.path(u"config/Tessarin.ini"_s)).favourites(), history.favourites());
    }

    void theLastTenFoldersShown()
    {
        TestDir dir;
        FolderHistory history(dir.path(u"Tessarin.ini"_s));
        for (int i = 0; i < 14; ++i)
            history.noteShown(u"/lib/%1"_s.arg(i));
        history.noteShown(u"/lib/9"_s); // shown again: to the front, not twice
        QStringList expected{u"/lib/9"_s};
        for (int i = 13; i >= 4; --i) {
            if (i != 9)
                expected << u"/lib/%1"_s.arg(i);
        }
        QCOMPARE(history.recent(), expected);
    }

    // Instances of one user change the lists at the same time: every change stays, the file whole.
    void instancesAddToEachOthersLists()
    {
        TestDir dir;
        const QString file = dir.path(u"Tessarin.ini"_s);
        std::vector<QThread *> instances;
        for (int instance = 0; instance < 4; ++instance) {
            instances.push_back(QThread::create([file, instance] {
                FolderHistory history(file);
                for (int i = 0; i < 15; ++i) {
                    history.addFavourite(u"/lib/%1/%2"_s.arg(instance).arg(i));
                    history.noteShown(u"/lib/%1/%2"_s.arg(instance).arg(i));
                }
            }));
            instances.back()->start();
        }
        for (QThread *instance : instances) {
            QVERIFY(instance->wait(60000));
            delete instance;
        }
        const FolderHistory history(file);
        QCOMPARE(history.favourites().size(), 60);
        QCOMPARE(history.recent().size(), FolderHistory::kRecentFolders);
    }
};

QTEST_GUILESS_MAIN(FolderHistoryTest)
#include "folderhistory_test.moc"

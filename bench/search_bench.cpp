// SPDX-License-Identifier: GPL-3.0-or-later
// Searching a large library, against grep and find on the same tree, in one run:
//   build/default/bin/search_bench [FILES] [--cold]
// The tree holds FILES files (100 000 by default) in folders of 200, two levels deep; a fifth of them are
// drawings, each with its side file, whose description holds "door". It is made once under
// $TMPDIR/tessarin-search-bench and kept for later runs. Warm figures are medians of five runs; with
// --cold (root only: it drops the page cache before every run) also the cold ones, medians of three.
//
//   grep -rli --include=*.DWI door ROOT     reads every side file, as a search without the cache does
//   find ROOT -iname '*door*'               reads the folders only, as a search with the cache should
//   tessarin-cli search ROOT door --subfolders [--no-cache]
//
// The search window is timed too (offscreen), as a user runs it.
#include "dwg/previewloader.h"
#include "librarycache/descriptioncache.h"
#include "search/widgets/searchwindow.h"
#include "widgets/controlnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool canDropCaches()
{
    return QFile(QStringLiteral("/proc/sys/vm/drop_caches")).open(QIODevice::WriteOnly);
}

void dropCaches()
{
    QProcess::execute(QStringLiteral("sync"), {});
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (drop.open(QIODevice::WriteOnly))
        drop.write("3\n");
}

struct Timing
{
    double ms = 0;
    qsizetype lines = 0;
};

Timing timedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return {ms, process.readAllStandardOutput().count('\n')};
}

// The median of `runs` runs, each after `before`.
Timing measure(int runs, const std::function<void()> &before, const std::function<Timing()> &run)
{
    std::vector<double> times;
    Timing last;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        last = run();
        times.push_back(last.ms);
    }
    return {median(times), last.lines};
}

QString makeTree(int files)
{
    const QString root = QDir::tempPath() + QStringLiteral("/tessarin-search-bench/%1").arg(files);
    if (QFile::exists(root + QStringLiteral("/complete")))
        return root;
    QDir(root).removeRecursively();
    const QByteArray side = "[Block Settings]\r\nDescription=Internal door with glazing bar\r\nScale=0\r\n"
                            "Explode=0\r\nLayer=A-DOOR\r\nColor=7 White\r\nCommand=\r\nXrefAttach=0\r\n";
    int made = 0;
    for (int top = 0; made < files; ++top) {
        for (int sub = 0; sub < 10 && made < files; ++sub) {
            const QString folder = root + QStringLiteral("/L%1/S%2").arg(top).arg(sub);
            QDir().mkpath(folder);
            for (int i = 0; i < 200 && made < files; ++i) {
                // Of every ten files: two drawings with their side files, six others.
                const QString stem = QStringLiteral("%1/F%2").arg(folder).arg(i);
                if (i % 10 == 0 || i % 10 == 2) {
                    QFile(stem + QStringLiteral(".dwg")).open(QIODevice::WriteOnly);
                    QFile sideFile(stem + QStringLiteral(".DWI"));
                    sideFile.open(QIODevice::WriteOnly);
                    sideFile.write(side);
                    i += 1;
                    made += 2;
                } else {
                    QFile(stem + QStringLiteral(".txt")).open(QIODevice::WriteOnly);
                    made += 1;
                }
            }
        }
    }
    QFile(root + QStringLiteral("/complete")).open(QIODevice::WriteOnly);
    return root;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool cold = arguments.contains(QStringLiteral("--cold"));
    const int files = arguments.size() > 1 && arguments[1] != u"--cold" ? arguments[1].toInt() : 100000;
    const QString root = makeTree(files);

    // The benchmark's own cache, filled by a first search.
    const QString cacheHome = QDir::tempPath() + QStringLiteral("/tessarin-search-bench/cache");
    QDir(cacheHome).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/tessarin-cli");
    const QStringList search{QStringLiteral("search"), root, QStringLiteral("door"), QStringLiteral("--subfolders")};
    timedRun(cli, search, environment);

    const auto grep = [&] {
        return timedRun(QStringLiteral("grep"),
                        {QStringLiteral("-rli"), QStringLiteral("--include=*.DWI"), QStringLiteral("door"), root},
                        environment);
    };
    const auto find = [&] {
        return timedRun(QStringLiteral("find"), {root, QStringLiteral("-iname"), QStringLiteral("*door*")},
                        environment);
    };
    const auto uncached
        = [&] { return timedRun(cli, search + QStringList{QStringLiteral("--no-cache")}, environment); };
    const auto cached = [&] { return timedRun(cli, search, environment); };

    std::printf("%d files, %d drawings with side files, in %s\n", files, files / 5, qPrintable(root));
    std::printf("%-46s %10s %10s\n", "", "warm ms", cold ? "cold ms" : "");
    const bool dropping = cold && canDropCaches();
    const auto row = [&](const char *what, const std::function<Timing()> &run, const Timing *against) {
        const Timing warm = measure(5, {}, run);
        std::printf("%-46s %10.1f", what, warm.ms);
        Timing coldTiming;
        if (dropping) {
            coldTiming = measure(3, dropCaches, run);
            std::printf(" %10.1f", coldTiming.ms);
        }
        std::printf("  %lld lines", static_cast<long long>(warm.lines));
        if (against)
            std::printf("  warm %.2fx", warm.ms / against[0].ms);
        if (against && dropping)
            std::printf("  cold %.2fx", coldTiming.ms / against[1].ms);
        std::printf("\n");
        return std::array<Timing, 2>{warm, coldTiming};
    };
    const auto grepTimes = row("grep -rli --include=*.DWI door", grep, nullptr);
    const auto findTimes = row("find -iname '*door*'", find, nullptr);
    row("search door --no-cache            (vs grep)", uncached, grepTimes.data());
    row("search door, cache filled         (vs find)", cached, findTimes.data());
    if (cold && !dropping)
        std::printf("(cold figures need root: /proc/sys/vm/drop_caches cannot be written here)\n");

    // The search window, as a user runs it: every drawing with "door", subfolders included.
    QWidget mainWindow;
    PreviewLoader loader;
    SearchWindowContext context;
    context.mainWindow = &mainWindow;
    context.previewLoader = &loader;
    context.descriptionCacheFile = cacheHome + QStringLiteral("/tessarin/descriptions.sqlite");
    context.currentFolder = [&root] { return root; };
    SearchWindow window(context);
    window.show();
    window.findChild<QCheckBox *>(QLatin1String(controlname::searchwindow::subfoldersBox))->setChecked(true);
    window.findChild<QLineEdit *>(QLatin1String(controlname::searchwindow::searchTextField))
        ->setText(QStringLiteral("door"));
    const Timing inWindow = measure(3, {}, [&window] {
        QElapsedTimer clock;
        clock.start();
        auto *button = window.findChild<QPushButton *>(QLatin1String(controlname::searchwindow::searchButton));
        button->click();
        // The walk runs on a thread of its own: the search is over when the button reads so again.
        while (button->text() != QStringLiteral("Search Now"))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return Timing{double(clock.nsecsElapsed()) / 1e6,
                      window.findChild<QListWidget *>(QLatin1String(controlname::searchwindow::resultList))->count()};
    });
    std::printf("%-46s %10.1f  %lld found\n", "search window, cache filled (offscreen)", inWindow.ms,
                static_cast<long long>(inWindow.lines));
    return 0;
}

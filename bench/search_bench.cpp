// Walking a large library: tessarin-cli search and the search window (offscreen) against
// `find ROOT -iname '*.dwg'` on the same tree, in the same run.
//   build/default/bin/search_bench [FILES]
// The tree holds FILES files (100 000 by default) in folders of 200 two levels deep; a fifth of them
// are drawings, each with its side file.
#include "dwg/previewloader.h"
#include "search/searchwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double timedRun(const QString &program, const QStringList &arguments, qsizetype *lines)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    *lines = process.readAllStandardOutput().count('\n');
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir root;
    const QByteArray side = "[Block Settings]\r\nDescription=Internal door with glazing bar\r\nScale=0\r\n";
    int made = 0;
    for (int top = 0; made < files; ++top) {
        for (int sub = 0; sub < 10 && made < files; ++sub) {
            const QString folder = root.filePath(QStringLiteral("L%1/S%2").arg(top).arg(sub));
            QDir().mkpath(folder);
            for (int i = 0; i < 200 && made < files; ++i) {
                // Of every ten files: two drawings with their side files, six others.
                const int kind = i % 10;
                const QString stem = QStringLiteral("%1/F%2").arg(folder).arg(i);
                if (kind == 0 || kind == 2) {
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
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/tessarin-cli");
    std::vector<double> finds, searches, described;
    qsizetype findLines = 0, searchLines = 0, describedLines = 0;
    for (int run = 0; run < 5; ++run) {
        finds.push_back(timedRun(QStringLiteral("find"),
                                 {root.path(), QStringLiteral("-iname"), QStringLiteral("*.dwg")}, &findLines));
        searches.push_back(timedRun(
            cli, {QStringLiteral("search"), root.path(), QString(), QStringLiteral("--subfolders")}, &searchLines));
        described.push_back(timedRun(
            cli, {QStringLiteral("search"), root.path(), QStringLiteral("glazing"), QStringLiteral("--subfolders")},
            &describedLines));
    }
    // The search window, as a user runs it: every drawing, subfolders included.
    QWidget mainWindow;
    PreviewLoader loader;
    SearchWindowContext context;
    context.mainWindow = &mainWindow;
    context.previewLoader = &loader;
    context.currentFolder = [&root] { return root.path(); };
    SearchWindow window(context);
    window.show();
    window.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
    std::vector<double> windowRuns;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        windowRuns.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const auto windowFound = window.findChild<QListWidget *>(QStringLiteral("List1"))->count();

    std::printf("%d files, %lld drawings\n", made, static_cast<long long>(findLines));
    std::printf("find -iname '*.dwg'                 %8.1f ms\n", median(finds));
    std::printf("tessarin-cli search (every drawing) %8.1f ms  %lld found  ratio %.2f\n", median(searches),
                static_cast<long long>(searchLines), median(searches) / median(finds));
    std::printf("tessarin-cli search by description  %8.1f ms  %lld found  ratio %.2f\n", median(described),
                static_cast<long long>(describedLines), median(described) / median(finds));
    std::printf("search window (offscreen)           %8.1f ms  %lld found  ratio %.2f\n", median(windowRuns),
                static_cast<long long>(windowFound), median(windowRuns) / median(finds));
    return 0;
}

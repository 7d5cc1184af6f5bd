// SPDX-License-Identifier: GPL-3.0-or-later
#include "librarycache/listingmemory.h"
#include "settings/blocksettings.h"
#include "settings/passwordstore.h"
#include "settings/sidefile.h"

#include "hostsimprocess.h"
#include "plantedfile.h"
#include "syntheticdrawing.h"

#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

CliRun runCli(const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    return runProgram(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), arguments, environment);
}

// The tool as a drafter runs it: as root, which reads and writes every folder, it runs as nobody
// (setpriv), so that what a test locks stays locked for it. Nothing when that cannot be done.
std::optional<CliRun> runCliAsAUser(const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (::geteuid() != 0)
        return runCli(arguments, environment);
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (setpriv.isEmpty())
        return std::nullopt;
    return runProgram(setpriv,
                      QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                  QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli")}
                          + arguments,
                      environment);
}

// The tool run on a terminal of its own (util-linux's script gives it one); its output as the
// terminal got it, or nothing without script.
bool startCliOnATerminal(QProcess &process, const QStringList &arguments)
{
    const QString script = QStandardPaths::findExecutable(u"script"_s);
    if (script.isEmpty())
        return false;
    QString command = QStringLiteral("'" TESSARIN_BIN_DIR "/tessarin-cli'");
    for (QString argument : arguments)
        command += u" '"_s + argument.replace(u'\'', u"'\\''"_s) + u'\'';
    process.start(script, {u"-qec"_s, command, u"/dev/null"_s});
    return true;
}

std::optional<QByteArray> runCliOnATerminal(const QStringList &arguments)
{
    QProcess process;
    if (!startCliOnATerminal(process, arguments))
        return std::nullopt;
    if (!process.waitForFinished(30000))
        return std::nullopt;
    return process.readAllStandardOutput().replace("\r\n", "\n");
}

// The tool on a terminal of its own, answering each prompt as it appears with the line given for it,
// as a person types; what the terminal showed (exit code -1 when a prompt never came), or nothing
// without script(1).
std::optional<CliRun> answerOnATerminal(const QStringList &arguments,
                                        const QList<QPair<QByteArray, QByteArray>> &dialogue)
{
    QProcess process;
    if (!startCliOnATerminal(process, arguments))
        return std::nullopt;
    QByteArray shown;
    for (const auto &[prompt, answer] : dialogue) {
        while (!shown.endsWith(prompt)) {
            if (!process.waitForReadyRead(30000)) { // it ended, or hung, without asking
                process.kill();
                process.waitForFinished();
                return CliRun{-1, QString::fromUtf8(shown + process.readAllStandardOutput()), {}};
            }
            shown += process.readAllStandardOutput();
        }
        process.write(answer + '\r');
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return std::nullopt;
    shown += process.readAllStandardOutput();
    return CliRun{process.exitCode(), QString::fromUtf8(shown.replace("\r\n", "\n")), {}};
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A description or a file name from the library cannot drive the user's terminal; a pipe gets it
    // as it stands.
    void libraryTextReachesATerminalEscaped_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DIR stands for the library
        QTest::addColumn<QByteArray>("onTheTerminal");
        QTest::addColumn<QByteArray>("inAPipe");
        QTest::newRow("settings show") << QStringList{u"settings"_s, u"show"_s, u"DIR/Door.dwg"_s}
                                       << QByteArray("Description=\\x1B]0;owned\\x07\\x1B[2JDoor\n")
                                       << QByteArray("Description=\x1b]0;owned\x07\x1b[2JDoor\n");
        QTest::newRow("profile get") << QStringList{u"profile"_s, u"get"_s, u"DIR/Door.DWI"_s, u"Block Settings"_s,
                                                    u"Description"_s}
                                     << QByteArray("\\x1B]0;owned\\x07\\x1B[2JDoor\n")
                                     << QByteArray("\x1b]0;owned\x07\x1b[2JDoor\n");
        QTest::newRow("search") << QStringList{u"search"_s, u"DIR"_s, u"window"_s}
                                << QByteArray("/Window\\x1B[2J.dwg\n") << QByteArray("/Window\x1b[2J.dwg\n");
        // On standard error.
        QTest::newRow("catalog, a drawing without picture")
            << QStringList{u"catalog"_s, u"DIR"_s} << QByteArray("/Window\\x1B[2J.dwg: written without picture")
            << QByteArray("/Window\x1b[2J.dwg: written without picture");
        QTest::newRow("search, a linked folder skipped")
            << QStringList{u"search"_s, u"DIR"_s, u"window"_s, u"--subfolders"_s, u"--quiet"_s}
            << QByteArray("skipped DIR/Link\\x1B]0;t\\x07: it is a link")
            << QByteArray("skipped DIR/Link\x1b]0;t\x07: it is a link");
        QTest::newRow("an error naming a drawing") << QStringList{u"settings"_s, u"show"_s, u"DIR/Gone\x1b[2J.dwg"_s}
                                                   << QByteArray("no such drawing: DIR/Gone\\x1B[2J.dwg")
                                                   << QByteArray("no such drawing: DIR/Gone\x1b[2J.dwg");
    }
    void libraryTextReachesATerminalEscaped()
    {
        QFETCH(QStringList, arguments);
        TestDir dir;
        dir.write(u"Door.dwg"_s);
        dir.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=\x1b]0;owned\x07\x1b[2JDoor\r\n");
        dir.write(u"Window\x1b[2J.dwg"_s);
        dir.make({u"Real/"_s});
        QVERIFY(QFile::link(dir.path(u"Real"_s), dir.path(u"Link\x1b]0;t\x07"_s)));
        arguments.replaceInStrings(u"DIR"_s, dir.path());
        const CliRun piped = runCli(arguments);
        QFETCH(QByteArray, inAPipe);
        inAPipe.replace("DIR", dir.path().toUtf8());
        QVERIFY2((piped.out + piped.err).toUtf8().contains(inAPipe), qPrintable(piped.out + piped.err));
        const std::optional<QByteArray> onTerminal = runCliOnATerminal(arguments);
        if (!onTerminal)
            QSKIP("no script(1) here to give the tool a terminal");
        QFETCH(QByteArray, onTheTerminal);
        onTheTerminal.replace("DIR", dir.path().toUtf8());
        QVERIFY2(onTerminal->contains(onTheTerminal), onTerminal->constData());
        QVERIFY(!onTerminal->contains('\x1b'));
    }

    // Another user of the library planted a link where the tool writes: the user's own files stay as
    // they are (or absent), and the tool says it could not write.
    void plantedLinksAreNeverWrittenThrough_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DIR stands for the library
        QTest::addColumn<QString>("planted");       // the link's name in the library
        QTest::addColumn<bool>("victimExists");     // the link leads to an existing file, else nowhere yet
        QTest::newRow("side file") << QStringList{u"settings"_s, u"set"_s, u"DIR/Door.dwg"_s, u"Layer"_s, u"X"_s}
                                   << u"Door.DWI"_s << true;
        QTest::newRow("preview bitmap") << QStringList{u"preview"_s, u"DIR/Door.dwg"_s} << u"door.bmp"_s << true;
        QTest::newRow("catalog page, dangling") << QStringList{u"catalog"_s, u"DIR"_s} << u"idrop.htm"_s << false;
        QTest::newRow("i-drop package") << QStringList{u"catalog"_s, u"DIR"_s, u"--idrop"_s} << u"door.xml"_s << true;
    }
    void plantedLinksAreNeverWrittenThrough()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, planted);
        QFETCH(bool, victimExists);
        TestDir home;
        TestDir library;
        SyntheticDrawing door;
        door.image = makeDib(8, 4, 8);
        library.write(u"Door.dwg"_s, door.bytes());
        const QString victim = home.path(u".bashrc"_s);
        if (victimExists)
            home.write(u".bashrc"_s, "# mine\n");
        QVERIFY(QFile::link(victim, library.path(planted)));
        arguments.replaceInStrings(u"DIR"_s, library.path());
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 1);
        if (victimExists)
            QCOMPARE(home.read(u".bashrc"_s), QByteArray("# mine\n"));
        else
            QVERIFY(!QFile::exists(victim));
        QVERIFY(QFileInfo(library.path(planted)).isSymLink());
    }

    // A coworker planted links to folders in the shared library: one to the user's private folder,
    // one back up the tree. No walk follows them: nothing of the private folder is read into the output,
    // written or removed (not even a two-hour-old file that looks like a leftover), and each link is
    // named as skipped.
    void walksStayInsideTheLibrary_data()
    {
        QTest::addColumn<QStringList>("arguments"); // LIB stands for the library folder
        QTest::newRow("search") << QStringList{u"search"_s, u"LIB"_s, u"door"_s, u"--subfolders"_s, u"--no-cache"_s};
        QTest::newRow("cache warm") << QStringList{u"cache"_s, u"warm"_s, u"LIB"_s};
        QTest::newRow("catalog --subfolders") << QStringList{u"catalog"_s, u"LIB"_s, u"--subfolders"_s, u"--idrop"_s};
        QTest::newRow("settings set --subfolders")
            << QStringList{u"settings"_s, u"set"_s, u"LIB"_s, u"--subfolders"_s, u"Layer"_s, u"X"_s};
    }
    void walksStayInsideTheLibrary()
    {
        QFETCH(QStringList, arguments);
        TestDir home;
        TestDir library;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        home.write(u"private/Safe door.dwg"_s, drawing);
        home.write(u"private/Safe door.DWI"_s, "[Block Settings]\r\nDescription=door code 4711\r\n");
        home.write(u"private/budget.xml.backup"_s, "<budget/>");
        home.write(u"private/Old.DWI.tessarin-a1B2c3"_s, "left");
        const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-7200);
        for (const QString &name : home.entries(u"private"_s)) {
            QFile file(home.path(u"private/"_s + name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(twoHoursAgo, QFileDevice::FileModificationTime));
        }
        const auto privateFolder = [&home] {
            QStringList state;
            for (const QString &name : home.entries(u"private"_s))
                state << name + u' ' + QString::fromLatin1(home.read(u"private/"_s + name).toBase64()) + u' '
                        + QFileInfo(home.path(u"private/"_s + name)).lastModified().toString(Qt::ISODateWithMs);
            return state;
        };
        const QStringList before = privateFolder();
        library.write(u"Front door.dwg"_s, drawing);
        library.write(u"Sub/Back door.dwg"_s, drawing);
        const QString proj = library.path(u"proj"_s);
        const QString up = library.path(u"Sub/up"_s);
        QVERIFY(QFile::link(home.path(u"private"_s), proj));
        QVERIFY(QFile::link(u".."_s, up));
        if (::geteuid() == 0) { // the links are the coworker's
            for (const QString &link : {proj, up})
                QVERIFY(::lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, home.path(u"cache"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path(u"config"_s));
        arguments.replaceInStrings(u"LIB"_s, library.path());

        const CliRun run = runCli(arguments + QStringList{u"--json"_s}, environment);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(privateFolder(), before);
        QVERIFY2(!run.out.contains(u"Safe door"_s) && !run.out.contains(u"4711"_s), qPrintable(run.out));
        QStringList skipped;
        for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            if (object.value(u"type"_s) == u"skipped"_s) {
                QCOMPARE(object.value(u"reason"_s).toString(), u"it is a link to a folder"_s);
                skipped << object.value(u"folder"_s).toString();
            } else if (object.value(u"type"_s) == u"summary"_s) {
                QCOMPARE(object.value(u"skipped"_s).toInt(), 2);
            }
        }
        QCOMPARE(skipped, (QStringList{proj, up}));

        const CliRun told = runCli(arguments, environment); // the same, told in words
        QVERIFY2(told.err.contains(u"tessarin-cli: skipped %1: it is a link to a folder\n"_s.arg(proj)),
                 qPrintable(told.err));
        QVERIFY2(told.err.contains(u"2 folders skipped"_s), qPrintable(told.err));
        QCOMPARE(privateFolder(), before);
    }

    // A coworker planted links to the user's private drawing and side file in the shared library.
    // Nothing of them is copied into the library: no bitmap of the private preview, no private
    // description on the page; the drawing is named as left out. A link inside the library is fine.
    void linkedDrawingsFromOutsideAreNotCopied_data()
    {
        QTest::addColumn<QStringList>("arguments"); // LIB stands for the library folder
        QTest::addColumn<QString>("told");          // on standard error
        QTest::newRow("catalog")
            << QStringList{u"catalog"_s, u"LIB"_s}
            << u"tessarin-cli: skipped LIB/Leak.dwg: it, or its settings file, is a link to a file "
               u"outside the library\n"_s;
        QTest::newRow("catalog --subfolders")
            << QStringList{u"catalog"_s, u"LIB"_s, u"--subfolders"_s, u"--quiet"_s}
            << u"tessarin-cli: skipped LIB/Leak.dwg: it, or its settings file, is a link to a file outside the "
               u"library\n"_s;
        QTest::newRow("preview") << QStringList{u"preview"_s, u"LIB/Leak.dwg"_s, u"LIB/Inside.dwg"_s} << QString();
    }
    void linkedDrawingsFromOutsideAreNotCopied()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        TestDir home;
        TestDir library;
        SyntheticDrawing secret;
        secret.image = makeDib(8, 4, 8);
        home.write(u"private/Secret.dwg"_s, secret.bytes());
        home.write(u"private/Secret.DWI"_s, "[Block Settings]\r\nDescription=salary table 2027\r\n");
        library.write(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
        library.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Front door\r\n");
        QVERIFY(QFile::link(home.path(u"private/Secret.dwg"_s), library.path(u"Leak.dwg"_s)));
        QVERIFY(QFile::link(home.path(u"private/Secret.DWI"_s), library.path(u"Leak.DWI"_s)));
        QVERIFY(QFile::link(library.path(u"Door.dwg"_s), library.path(u"Inside.dwg"_s)));
        arguments.replaceInStrings(u"LIB"_s, library.path());
        const CliRun run = runCli(arguments);
        QVERIFY2(run.err.contains(told.replace(u"LIB"_s, library.path())), qPrintable(run.err));
        QVERIFY(!library.entries().contains(u"leak.bmp"_s));
        QVERIFY(library.entries().contains(u"inside.bmp"_s) || arguments.first() != u"preview"_s);
        if (arguments.first() == u"preview"_s) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.out.contains(library.path(u"Leak.dwg"_s) + u"\tfalse\t"_s + QString::number(qint32(0x8004000F))
                                      + u"\t0x8004000F\tDrawing links outside its folder"_s),
                     qPrintable(run.out));
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const QByteArray page = library.read(u"idrop.htm"_s);
        QVERIFY(page.contains("Front door"));
        QVERIFY(!page.contains("salary") && !page.contains("leak.bmp"));
    }

    // What the CAD manager's policies fix, from the system's policy file: each one changes what the
    // tool does, and the tool says which hold and where from.
    void policiesChangeWhatTheToolDoes_data()
    {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told");
        QTest::newRow("the AutoCAD release") << QByteArray("HostVersion=25") << QStringList{u"info"_s} << 1
                                             << u"AutoCAD.Application.25 is not running"_s;
        QTest::newRow("a release that is no number")
            << QByteArray("HostVersion=next") << QStringList{u"info"_s} << 1
            << u"The AutoCAD release that the system's policy file (HostVersion) sets is not a number: next"_s;
        QTest::newRow("shown") << QByteArray("BlockCommands=0") << QStringList{u"policies"_s} << 0
                               << u"BlockCommands=0  (fixed by the system's policy file)\nCacheFolder  (not set"_s;
    }
    void policiesChangeWhatTheToolDoes()
    {
        QFETCH(QByteArray, policy);
        QFETCH(QStringList, command);
        TestDir system;
        system.write(u"Tessarin/Policies.ini"_s, "[Policies]\n" + policy + '\n');
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_DIRS"_s, system.path());
        HostSimProcess noHost; // a runtime folder of its own, with no host in it
        const CliRun run = runCli(command, environment);
        QTEST(run.exitCode, "exitCode");
        QFETCH(QString, told);
        const QString said = run.out + run.err;
        QVERIFY2(said.contains(told), qPrintable(said));
    }

    // The cache folder a policy names holds the user's descriptions.
    void theCacheFolderPolicyHoldsTheCache()
    {
        TestDir system;
        TestDir cache;
        TestDir library;
        QFile drawing(library.write(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes()));
        QVERIFY(drawing.open(QIODevice::ReadWrite)); // settled an hour ago, so its thumbnail is kept
        drawing.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        drawing.close();
        library.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Front door\r\n");
        system.write(u"Tessarin/Policies.ini"_s, "[Policies]\nCacheFolder=" + QFile::encodeName(cache.path()) + '\n');
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_DIRS"_s, system.path());
        const CliRun run = runCli({u"cache"_s, u"warm"_s, library.path()}, environment);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(cache.path(u"descriptions.sqlite"_s)));
        QVERIFY(QFileInfo(cache.path(u"thumbnails"_s)).isDir());
    }

    // A colleague's drawing named in Latin-1 (Bad\xe9.dwg), and beside it the attacker's twin whose name
    // really holds U+FFFD, where the Latin-1 byte would decode: the twin is itself, his drawing is named
    // as skipped and never opened by the twin's name, from a listing or from an argument.
    void aNameThatIsNoUtf8IsNeverTakenForAnother()
    {
        TestDir library;
        const QByteArray folder = QFile::encodeName(library.path()) + '/';
        const auto plant = [&folder](const QByteArray &name, const QByteArray &content) {
            const QByteArray path = folder + name;
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(file >= 0);
            QCOMPARE(::write(file, content.constData(), size_t(content.size())), ssize_t(content.size()));
            ::close(file);
        };
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        plant("Bad\xe9.dwg", drawing);
        plant("Bad\xe9.DWI", "[Block Settings]\r\nDescription=His door\r\n");
        plant("Bad\xef\xbf\xbd.dwg", drawing);
        plant("Bad\xef\xbf\xbd.DWI", "[Block Settings]\r\nDescription=Her door\r\nCommand=(alert \"hers\")\r\n");
        const QString twin = library.path(u"Bad\uFFFD.dwg"_s);

        const CliRun searched = runCli({u"search"_s, library.path(), u"door"_s});
        QCOMPARE(searched.out, twin + u'\n'); // once: hers, by her description
        QVERIFY2(
            searched.err.contains(u"skipped %1: its name is not valid UTF-8"_s.arg(library.path(u"Bad\\xe9.dwg"_s))),
            qPrintable(searched.err));

        // His name as the shell passes it, byte for byte.
        QProcess shell;
        shell.start(u"sh"_s,
                    {u"-c"_s, u"exec \"$0\" settings show \"$(printf '%s/Bad\\351.dwg' \"$1\")\""_s,
                     QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), library.path()});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 2);
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QVERIFY2(err.contains(u"Bad\\xe9.dwg: its name is not valid UTF-8"_s), qPrintable(err));
        QVERIFY(!shell.readAllStandardOutput().contains("Her door"));
    }

    // A tree deeper than the longest path the system takes: the folder out of reach is named, and the
    // walk says it is incomplete, never ends as if there were nothing below.
    void aTreeDeeperThanTheLongestPathIsNamed()
    {
        TestDir library;
        int folder = ::open(QFile::encodeName(library.path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(folder >= 0);
        const QByteArray name(200, 'd');
        for (int depth = 0; depth < 25; ++depth) { // 25 x 201 bytes: past Linux's 4 096
            QCOMPARE(::mkdirat(folder, name.constData(), 0755), 0);
            const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = below;
            QVERIFY(folder >= 0);
        }
        ::close(folder);
        const QString told = u": its path is longer than the system allows"_s;
        const CliRun searched = runCli({u"search"_s, library.path(), u"door"_s, u"--subfolders"_s});
        QCOMPARE(searched.exitCode, 1);
        QCOMPARE(searched.err.count(told), 1); // the first folder out of reach, the rest below it
        QVERIFY2(searched.err.startsWith(u"tessarin-cli: skipped "_s + library.path() + u'/'),
                 qPrintable(searched.err));
        const CliRun warmed = runCli({u"cache"_s, u"warm"_s, library.path()});
        QCOMPARE(warmed.exitCode, 1);
        QVERIFY2(warmed.err.contains(u"folder skipped"_s), qPrintable(warmed.err.right(400)));
        // The command line's own walk takes the folders down to there, and says where it stopped.
        const CliRun set = runCli({u"settings"_s, u"set"_s, library.path(), u"--subfolders"_s, u"Layer"_s, u"0"_s});
        QVERIFY2(set.err.contains(told), qPrintable(set.err.right(400)));
        // What TestDir's own removal cannot reach by path, rm takes folder by folder.
        QProcess::execute(u"rm"_s, {u"-rf"_s, library.path(QString::fromLatin1(name))});
    }

    // A coworker planted Basin.DWI beside the drafter's basin.dwi, on a volume that tells case apart:
    // which one is the drawing's cannot be told, so neither is shown, written, moved along or handed
    // over with its command; each road names the two.
    void aSideFileSpeltTwoWaysIsNeitherOne()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir library;
        const QString basin = library.write(u"Basin.dwg"_s);
        const QByteArray mine = "[Block Settings]\r\nDescription=Basin\r\nCommand=\r\n";
        const QByteArray theirs = "[Block Settings]\r\nDescription=Front basin\r\nCommand=(alert \"theirs\")\r\n";
        library.write(u"basin.dwi"_s, mine);
        library.write(u"Basin.DWI"_s, theirs);
        const QString told = u"has 2 side files, Basin.DWI, basin.dwi"_s;
        for (const QStringList &command : {QStringList{u"settings"_s, u"show"_s, basin},
                                           QStringList{u"settings"_s, u"set"_s, basin, u"Description"_s, u"Mine"_s},
                                           QStringList{u"insert"_s, basin, u"--host-version"_s, u"24"_s}}) {
            const CliRun run = runCli(command);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(told), qPrintable(run.err));
            QVERIFY2(!run.out.contains(u"theirs"_s), qPrintable(run.out));
        }
        QCOMPARE(library.read(u"basin.dwi"_s), mine);
        QCOMPARE(library.read(u"Basin.DWI"_s), theirs);
        for (const QJsonObject &request : hostsim.requests())
            QVERIFY(request.value(u"op"_s).toString() != u"sendCommand"_s); // nothing handed over
        const CliRun searched = runCli({u"search"_s, library.path(), u"front"_s});
        QCOMPARE(searched.exitCode, 0);
        QCOMPARE(searched.out, QString()); // found by neither description
        QVERIFY2(searched.err.contains(u"skipped %1: it is spelt more than one way (Basin.DWI, basin.dwi)"_s.arg(
                     library.path(u"Basin.DWI"_s))),
                 qPrintable(searched.err));
    }

    // A FIFO, or a link to a device, where a drawing's side file is: named with the reason, never shown
    // as the defaults of a drawing without one.
    void aSideFileThatCannotBeReadIsNamed_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::newRow("FIFO") << Planted::Fifo;
        QTest::newRow("link to /dev/zero") << Planted::LinkToADevice;
    }
    void aSideFileThatCannotBeReadIsNamed()
    {
        QFETCH(Planted, planted);
        TestDir library;
        const QString door = library.write(u"Door.dwg"_s);
        QVERIFY(plant(planted, library.path(u"Door.DWI"_s)));
        const QString told = library.path(u"Door.DWI"_s) + u" cannot be read: not a regular file"_s;
        for (const bool json : {false, true}) {
            const CliRun shown = runCli(QStringList{u"settings"_s, u"show"_s, door}
                                        + (json ? QStringList{u"--json"_s} : QStringList{}));
            QCOMPARE(shown.exitCode, 1);
            QVERIFY2(shown.err.contains(told), qPrintable(shown.err));
            QCOMPARE(shown.out, QString());
        }
        const CliRun searched = runCli({u"search"_s, library.path(), u"front"_s});
        QCOMPARE(searched.exitCode, 0);
        QVERIFY2(searched.err.contains(u"skipped %1: it is not a regular file"_s.arg(library.path(u"Door.DWI"_s))),
                 qPrintable(searched.err));
    }

    void settingsShowPrintsWithoutCreating()
    {
        TestDir dir;
        const QString chair = dir.write(u"Chair.dwg"_s);
        const QString door = dir.write(u"Door.dwg"_s);
        dir.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Front door\r\nScale=1\r\nLayer=A-DOOR\r\n");
        const CliRun run = runCli({u"settings"_s, u"show"_s, chair, door});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 u"[%1]\nDescription=Chair.dwg\nScale=0\nExplode=0\nLayer=\nColor=7 White\nCommand=\n"
                 "XrefAttach=0\n\n[%2]\nDescription=Front door\nScale=1\nExplode=0\nLayer=A-DOOR\n"
                 "Color=7 White\nCommand=\nXrefAttach=0\n"_s.arg(chair, door));
        QVERIFY(!dir.entries().contains(u"Chair.DWI"_s));
    }

    void settingsSetWritesAsTheProgramDoes()
    {
        TestDir dir;
        const QString chair = dir.write(u"Chair.dwg"_s);
        QCOMPARE(runCli({u"settings"_s, u"set"_s, chair, u"xrefattach"_s, u"1"_s}).exitCode, 0);
        QCOMPARE(runCli({u"settings"_s, u"set"_s, chair, u"Explode"_s, u"1"_s}).exitCode, 0);
        QCOMPARE(runCli({u"settings"_s, u"set"_s, chair, u"Description"_s, u"Arm chair"_s}).exitCode, 0);
        QCOMPARE(dir.read(u"Chair.DWI"_s),
                 QByteArray("[Block Settings]\r\nDescription=Arm chair\r\nScale=0\r\n"
                            "Explode=1\r\nLayer=\r\nColor=7 White\r\nCommand=\r\n"
                            "XrefAttach=0\r\n"));
    }

    // A colour is stored as the settings panel stores it, so the same colour given twice, however
    // spelt, changes nothing the second time.
    void settingsSetStoresAColourAsThePanelDoes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a number") << u"3"_s << u"3 Green"_s;
        QTest::newRow("a name") << u"green"_s << u"3 Green"_s;
        QTest::newRow("a true colour") << u"0, 128 ,255"_s << u"0,128,255"_s;
    }
    void settingsSetStoresAColourAsThePanelDoes()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        TestDir dir;
        const QString chair = dir.write(u"Chair.dwg"_s);
        QCOMPARE(runCli({u"settings"_s, u"set"_s, chair, u"Color"_s, given}).exitCode, 0);
        QVERIFY(dir.read(u"Chair.DWI"_s).contains(QString(u"\r\nColor="_s + stored + u"\r\n"_s).toUtf8()));
        const CliRun again = runCli({u"settings"_s, u"set"_s, chair, u"Color"_s, stored, u"--dry-run"_s});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.err.contains(u"0 drawings would change, 1 unchanged"_s), qPrintable(again.err));
    }

    // settings set over many drawings: named ones, or a folder's (below it too, with --subfolders)
    // whose names fit --match; a drawing holding the value already is left alone; --dry-run writes
    // nothing; one that cannot be written is named and the others go on.
    void settingsSetOnManyDrawings_data()
    {
        QTest::addColumn<QStringList>("arguments"); // LIB stands for the library folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QStringList>("doorLayer"); // then, in Door1.dwg, Door2.dwg, Sub/Door3.dwg, Chair.dwg

        const QStringList folder{u"LIB"_s, u"--subfolders"_s, u"--match"_s, u"door*"_s, u"Layer"_s, u"A-DOOR"_s};
        QTest::newRow("a dry run") << folder + QStringList{u"--dry-run"_s} << 0
                                   << u"LIB/Door2.dwg: Layer \"\" -> \"A-DOOR\"\n"
                                      "LIB/Sub/Door3.dwg: Layer (no side file) -> \"A-DOOR\"\n"_s
                                   << u"2 drawings would change, 1 unchanged\n"_s
                                   << QStringList{u"A-DOOR"_s, {}, u"none"_s, u"none"_s};
        QTest::newRow("a folder and below") << folder << 0 << QString() << u"2 drawings changed, 1 unchanged\n"_s
                                            << QStringList{u"A-DOOR"_s, u"A-DOOR"_s, u"A-DOOR"_s, u"none"_s};
        QTest::newRow("the folder alone")
            << QStringList{u"LIB"_s, u"--match"_s, u"door*"_s, u"Layer"_s, u"A-DOOR"_s} << 0 << QString()
            << u"1 drawing changed, 1 unchanged\n"_s << QStringList{u"A-DOOR"_s, u"A-DOOR"_s, u"none"_s, u"none"_s};
        QTest::newRow("drawings named") << QStringList{u"LIB/Chair.dwg"_s, u"LIB/Sub/Door3.dwg"_s, u"Layer"_s,
                                                       u"A-DOOR"_s}
                                        << 0 << QString() << u"2 drawings changed, 0 unchanged\n"_s
                                        << QStringList{u"A-DOOR"_s, {}, u"A-DOOR"_s, u"A-DOOR"_s};
        QTest::newRow("one cannot be written")
            << QStringList{u"LIB"_s, u"--subfolders"_s, u"Layer"_s, u"A-WALL"_s, u"--plant"_s} << 1 << QString()
            << u"tessarin-cli: LIB/Door2.DWI cannot be read: not a regular file\n3 drawings changed, 0 unchanged, 1 "
               u"could not be written\n"_s
            << QStringList{u"A-WALL"_s, u"none"_s, u"A-WALL"_s, u"A-WALL"_s};
    }
    void settingsSetOnManyDrawings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, doorLayer);
        TestDir library;
        const QStringList drawings{u"Door1.dwg"_s, u"Door2.dwg"_s, u"Sub/Door3.dwg"_s, u"Chair.dwg"_s};
        for (const QString &drawing : drawings)
            library.write(drawing);
        library.write(u"Door1.DWI"_s, "[Block Settings]\r\nLayer=A-DOOR\r\n");
        library.write(u"Door2.DWI"_s, "[Block Settings]\r\nDescription=Second\r\n");
        if (arguments.removeAll(u"--plant"_s) > 0) { // a folder where the side file should be: no write takes
            QVERIFY(QFile::remove(library.path(u"Door2.DWI"_s)));
            QVERIFY(QDir().mkpath(library.path(u"Door2.DWI"_s)));
        }
        arguments.replaceInStrings(u"LIB"_s, library.path());
        const CliRun run = runCli(QStringList{u"settings"_s, u"set"_s} + arguments);
        QTEST(run.exitCode, "exitCode");
        QCOMPARE(run.out, out.replace(u"LIB"_s, library.path()));
        QCOMPARE(run.err, err.replace(u"LIB"_s, library.path()));
        for (qsizetype i = 0; i < drawings.size(); ++i) {
            const std::optional<BlockSettings> stored = SideFile::read(library.path(drawings[i])).settings();
            QCOMPARE(stored ? stored->layer : u"none"_s, doorLayer[i]);
        }
    }

    void badInputIsReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command: a short usage") << QStringList{} << 2 << u"tessarin-cli --help tells all of them"_s;
        QTest::newRow("a folder where a drawing goes")
            << QStringList{u"settings"_s, u"show"_s, u"/tmp"_s} << 2 << u"/tmp is a folder, not a drawing"_s;
        QTest::newRow("show what is no drawing")
            << QStringList{u"settings"_s, u"show"_s, u"notes.txt"_s} << 2 << u"notes.txt is not a drawing (.dwg)"_s;
        QTest::newRow("insert what is no drawing") << QStringList{u"insert"_s, u"/tmp"_s, u"--host-version"_s, u"24"_s}
                                                   << 2 << u"/tmp is a folder, not a drawing"_s;
        QTest::newRow("profile get on a folder") << QStringList{u"profile"_s, u"get"_s, u"/tmp"_s, u"S"_s, u"k"_s} << 1
                                                 << u"/tmp is a folder, not a profile file"_s;
        QTest::newRow("options that clash")
            << QStringList{u"catalog"_s, u"/tmp"_s, u"--only"_s, u"a.dwg"_s, u"--subfolders"_s} << 2
            << u"--only and --subfolders do not go together"_s;
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << u"unknown command"_s;
        QTest::newRow("missing drawing") << QStringList{u"settings"_s, u"show"_s, u"/no/such/Chair.dwg"_s} << 1
                                         << u"no such drawing: /no/such/Chair.dwg"_s;
        QTest::newRow("set on a missing drawing")
            << QStringList{u"settings"_s, u"set"_s, u"/no/such/Chair.dwg"_s, u"Scale"_s, u"1"_s} << 1
            << u"no such drawing"_s;
        QTest::newRow("unknown key") << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Size"_s, u"1"_s} << 2
                                     << u"unknown key"_s;
        QTest::newRow("switch out of range")
            << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Scale"_s, u"2"_s} << 2 << u"Scale takes 0 or 1"_s;
        QTest::newRow("a layer AutoCAD refuses")
            << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Layer"_s, u"A/B"_s} << 2
            << u"AutoCAD does not allow \"/\" in a layer name."_s;
        for (const QString &colour : {u"999"_s, u"0"_s, u"256"_s, u"-1"_s, u"abc"_s, u"7 Purple"_s})
            QTest::addRow("a colour AutoCAD cannot take: %s", qPrintable(colour))
                << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Color"_s, colour} << 2
                << u"\"%1\" is no colour AutoCAD takes"_s.arg(colour);
        QTest::newRow("text the side file cannot hold")
            << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Description"_s, u"Стул"_s} << 2
            << u"cannot hold \"С\", \"т\", \"у\", \"л\""_s;
        QTest::newRow("not a drawing") << QStringList{u"settings"_s, u"set"_s, u"notes.txt"_s, u"Layer"_s, u"A"_s} << 2
                                       << u"notes.txt is not a drawing (.dwg)"_s;
        QTest::newRow("a negative host version")
            << QStringList{u"info"_s, u"--host-version"_s, u"-3"_s} << 2 << u"--host-version takes a positive number"_s;
        QTest::newRow("profile get without key")
            << QStringList{u"profile"_s, u"get"_s, u"f.ini"_s, u"S"_s} << 2 << u"usage: profile get"_s;
        QTest::newRow("bad size") << QStringList{u"profile"_s, u"get"_s,    u"f.ini"_s, u"S"_s,
                                                 u"k"_s,       u"--size"_s, u"many"_s}
                                  << 2 << u"--size"_s;
        QTest::newRow("an unknown option is no file name")
            << QStringList{u"settings"_s, u"show"_s, u"--frob"_s, u"x.dwg"_s} << 2
            << u"tessarin-cli: unknown option \"--frob\"; see tessarin-cli settings show --help, or put -- before a "
               u"value that begins with \"--\"\n"_s;
        QTest::newRow("a misspelt option") << QStringList{u"search"_s, u"/tmp"_s, u"door"_s, u"--subfolder"_s} << 2
                                           << u"unknown option \"--subfolder\""_s;
        QTest::newRow("a value that looks like an option: the way to give it")
            << QStringList{u"settings"_s, u"set"_s, u"x.dwg"_s, u"Description"_s, u"--door"_s} << 2
            << u"put -- before a value that begins with \"--\""_s;
        QTest::newRow("help for a group without one")
            << QStringList{u"frobnicate"_s, u"--help"_s} << 2 << u"unknown command"_s;
        QTest::newRow("unwritable profile")
            << QStringList{u"profile"_s, u"set"_s, u"/no/such/f.ini"_s, u"S"_s, u"k"_s, u"v"_s} << 1
            << u"cannot write /no/such/f.ini"_s;
    }
    void badInputIsReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = runCli(arguments);
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    void profileGetAndSet()
    {
        TestDir dir;
        const QString ini = dir.path(u"lib.ini"_s);
        QCOMPARE(runCli({u"profile"_s, u"set"_s, ini, u"Display"_s, u"X"_s, u"1440"_s}).exitCode, 0);
        QCOMPARE(runCli({u"profile"_s, u"get"_s, ini, u"display"_s, u"x"_s}).out, u"1440\n"_s);
        QCOMPARE(runCli({u"profile"_s, u"get"_s, ini, u"Display"_s, u"X"_s, u"--size"_s, u"3"_s}).out, u"14\n"_s);
        QCOMPARE(runCli({u"profile"_s, u"get"_s, ini, u"Display"_s, u"Y"_s, u"--default"_s, u"none"_s}).out,
                 u"none\n"_s);
        QCOMPARE(runCli({u"profile"_s, u"get"_s, dir.path(u"missing.ini"_s), u"S"_s, u"k"_s}).out, u"\n"_s);
    }

    void previewReportsEachDrawing()
    {
        TestDir dir;
        SyntheticDrawing good;
        good.image = makeDib(8, 4, 8);
        const QString door = dir.write(u"Door.DWG"_s, good.bytes());
        const QString missing = dir.path(u"Missing.dwg"_s);
        CliRun run = runCli({u"preview"_s, door, missing});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out,
                 u"%1\ttrue\t%2\n%3\tfalse\t-2147221498\t0x80040006\tFile not found\n"_s.arg(
                     door, dir.path(u"door.bmp"_s), missing));
        run = runCli({u"preview"_s, door});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(runCli({u"preview"_s}).exitCode, 2);

        // The reader's code and words, and what the file really is where those would mislead.
        QVERIFY(QDir(dir.path()).mkdir(u"Folder.dwg"_s));
        SyntheticDrawing withoutPreview;
        withoutPreview.entryCount = 1;
        SyntheticDrawing release13;
        release13.version = "AC1012";
        release13.image = makeDib(8, 4, 8);
        const struct
        {
            QString drawing;
            QString line;
        } cases[] = {
            {dir.path(u"Folder.dwg"_s), u"-2147221498\t0x80040006\tFile not found: it is a folder"_s},
            {dir.write(u"Notes.dwg"_s, "These are notes, not a drawing.\r\n"),
             u"-2147221500\t0x80040004\tCannot process pre-14 drawings: it is not a drawing"_s},
            {dir.write(u"R13.dwg"_s, release13.bytes()),
             u"-2147221500\t0x80040004\tCannot process pre-14 drawings: a release 13 drawing, whose preview the "
             "window shows but a catalog cannot take"_s},
            {dir.write(u"Bare.dwg"_s, withoutPreview.bytes()), u"-2147221494\t0x8004000A\tSaved without a preview"_s},
        };
        for (const auto &[drawing, line] : cases) {
            run = runCli({u"preview"_s, drawing});
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, drawing + u"\tfalse\t"_s + line + u'\n');
        }
    }

    void insertAndInfoReportTheOutcome_data()
    {
        QTest::addColumn<QStringList>("hostArguments");
        QTest::addColumn<QString>("hostVersion");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("infoExitCode"); // info asks release 24, which runs
        QTest::addColumn<QString>("infoOutput");
        QTest::newRow("confirmed") << QStringList{} << u"24"_s << 0 << QString() << 0
                                   << u"the insertion routine answered\n"_s;
        QTest::newRow("not running") << QStringList{} << u"25"_s << 1 << u"AutoCAD.Application.25 is not running"_s << 0
                                     << u"the insertion routine answered\n"_s;
        QTest::newRow("no document") << QStringList{u"--no-document"_s} << u"24"_s << 1 << u"no drawing open"_s << 1
                                     << QString();
        QTest::newRow("no routine") << QStringList{u"--no-routine"_s} << u"24"_s << 1 << u"routine is not loaded"_s << 1
                                    << QString();
    }
    void insertAndInfoReportTheOutcome()
    {
        QFETCH(QStringList, hostArguments);
        QFETCH(QString, hostVersion);
        QFETCH(QString, message);
        HostSimProcess hostsim;
        QVERIFY(hostsim.start(hostArguments));
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        const CliRun run = runCli({u"insert"_s, drawing, u"--host-version"_s, hostVersion});
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        const CliRun info = runCli({u"info"_s, u"--host-version"_s, u"24"_s});
        QTEST(info.exitCode, "infoExitCode");
        QTEST(info.out, "infoOutput");
    }

    void insertNeedsAHostVersion()
    {
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        QCOMPARE(runCli({u"insert"_s, drawing, u"--host-version"_s, u"next"_s}).exitCode, 2);
        // A copy of the tool in a folder of its own, where no AutoCAD.Version lies (the demo leaves one
        // beside the built programs).
        TestDir program;
        const QString copy = program.path(u"tessarin-cli"_s);
        QVERIFY(QFile::copy(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), copy));
        QVERIFY(
            QFile::copy(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli-full"), program.path(u"tessarin-cli-full"_s)));
        QProcess process;
        process.start(copy, {u"insert"_s, drawing});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(u"--host-version"_s), qPrintable(err));
    }

    // tessarin-cli hands what needs pictures or the host to tessarin-cli-full beside it; without that
    // program it says so, and still does its own commands.
    void handedOverCommandsNeedTheFullTool()
    {
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        TestDir program;
        const QString copy = program.path(u"tessarin-cli"_s);
        QVERIFY(QFile::copy(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), copy));
        QProcess process;
        process.start(copy, {u"preview"_s, drawing});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.startsWith(u"tessarin-cli: cannot run "_s) && err.contains(u"tessarin-cli-full"_s),
                 qPrintable(err));
        process.start(copy, {u"search"_s, dir.path(), u"door"_s, u"--no-cache"_s});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), drawing + u'\n');
    }

    void searchPrintsMatchesOnly()
    {
        TestDir dir;
        dir.make({u"A/Door.dwg"_s, u"Doorstop.dwg"_s, u"Window.dwg"_s, u"Locked/"_s});
        const CliRun run = runCli({u"search"_s, dir.path(), u"DOOR"_s, u"--subfolders"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, dir.path(u"Doorstop.dwg"_s) + u'\n' + dir.path(u"A/Door.dwg"_s) + u'\n');
        QCOMPARE(run.err, u"2 drawings found\n"_s);
        QCOMPARE(runCli({u"search"_s, dir.path(), u"DOOR"_s}).out, dir.path(u"Doorstop.dwg"_s) + u'\n');
        QCOMPARE(runCli({u"search"_s, dir.path(), u"[DOOR"_s}).exitCode, 2);
    }

    void cacheWarmFillsAndClearEmpties()
    {
        TestDir library;
        TestDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, home.path(u"cache"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path(u"config"_s));
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        QStringList files;
        files << library.write(u"Door.dwg"_s, drawing) << library.write(u"Sub/Window.dwg"_s, drawing)
              << library.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Front door\r\n")
              << library.write(u"Sub/Window.DWI"_s, "[Block Settings]\r\nDescription=Casement\r\n");
        for (const QString &file : files) { // written long ago, as a library's files are
            QFile old(file);
            old.open(QIODevice::ReadWrite);
            old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        }
        const QString database = home.path(u"cache/tessarin/descriptions.sqlite"_s);

        CliRun run = runCli({u"cache"_s, u"warm"_s, library.path()}, environment);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, u"2 folders, 2 drawings: 2 descriptions and 2 previews read\n"_s);
        QVERIFY(QFile::exists(database));
        QCOMPARE(home.entries(u"cache/thumbnails/large"_s).size(), 2);
        run = runCli({u"cache"_s, u"warm"_s, library.path()}, environment);
        QCOMPARE(run.err, u"2 folders, 2 drawings: 0 descriptions and 0 previews read\n"_s);

        // The cache gives what reading gives; turned off, it is not touched.
        const QStringList search = {u"search"_s, library.path(), u"casement"_s, u"--subfolders"_s};
        QCOMPARE(runCli(search, environment).out, library.path(u"Sub/Window.dwg"_s) + u'\n');
        const QString listings = home.path(u"cache/tessarin/listings"_s);
        ListingMemory(listings, ListingMemory::Kept::EveryFolder).note(library.path(), {{u"Door.dwg"_s}, {}}, false);
        QCOMPARE(runCli({u"cache"_s, u"clear"_s}, environment).exitCode, 0);
        QVERIFY(!ListingMemory(listings).recall(library.path()));
        run = runCli({u"cache"_s, u"warm"_s, library.path()}, environment);
        QCOMPARE(run.err, u"2 folders, 2 drawings: 2 descriptions and 2 previews read\n"_s); // all of them again
        QCOMPARE(runCli({u"cache"_s, u"clear"_s}, environment).exitCode, 0);
        QVERIFY(QFile::remove(database)); // emptied in place: an instance may have it open
        QVERIFY(home.entries(u"cache/thumbnails/large"_s).isEmpty());
        QCOMPARE(runCli(search + QStringList{u"--no-cache"_s}, environment).out,
                 library.path(u"Sub/Window.dwg"_s) + u'\n');
        home.write(u"config/Tessarin/Tessarin.ini"_s, "[Cache]\nEnabled=false\n");
        QCOMPARE(runCli(search, environment).exitCode, 0);
        QVERIFY(!QFile::exists(database));
        QCOMPARE(runCli({u"cache"_s, u"frobnicate"_s}).exitCode, 2);
    }

    void catalogWritesTheFolderOrTheNamedDrawings()
    {
        TestDir dir;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        const QString chair = dir.write(u"Chair.DWG"_s, drawing);
        const QString door = dir.write(u"door.dwg"_s, drawing);
        dir.write(u"notes.txt"_s);

        CliRun run = runCli({u"catalog"_s, dir.path(), u"--title"_s, u"Seating"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, dir.path(u"idrop.htm"_s) + u'\n');
        QCOMPARE(run.err, u"%1: written\n%2: written\n2 drawings in the catalog\n"_s.arg(chair, door));
        QVERIFY(dir.read(u"idrop.htm"_s).contains("<title>Seating</title>"));
        QCOMPARE(dir.entries().filter(u".xml"_s), QStringList());

        run = runCli({u"catalog"_s, dir.path(), u"--idrop"_s, u"--only"_s, u"DOOR.dwg"_s});
        QCOMPARE(run.exitCode, 0);
        const QByteArray page = dir.read(u"idrop.htm"_s);
        QVERIFY(page.contains(QString(u"<title>"_s + dir.path() + u"</title>"_s).toUtf8()));
        QVERIFY(page.contains("door.xml"));
        QVERIFY(!page.contains("chair"));
        QCOMPARE(dir.entries().filter(u".xml"_s), QStringList{u"door.xml"_s});
    }

    // --subfolders: a catalog in every folder of the tree that holds drawings, and an index page in the
    // root linking them, names escaped in the links.
    void catalogForATree()
    {
        TestDir dir;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        dir.write(u"Door.dwg"_s, drawing);
        dir.write(u"Sub A/Deeper/Win#1.dwg"_s, drawing);
        dir.make({u"Empty/"_s});
        const CliRun run
            = runCli({u"catalog"_s, dir.path(), u"--subfolders"_s, u"--quiet"_s, u"--title"_s, u"A & B"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, dir.path(u"idropindex.htm"_s) + u'\n');
        QCOMPARE(run.err, u"2 catalogs, 2 drawings\n"_s);
        QVERIFY(QFile::exists(dir.path(u"idrop.htm"_s)));
        QVERIFY(QFile::exists(dir.path(u"Sub A/Deeper/idrop.htm"_s)));
        QVERIFY(!QFile::exists(dir.path(u"Sub A/idrop.htm"_s)) && !QFile::exists(dir.path(u"Empty/idrop.htm"_s)));
        const QByteArray index = dir.read(u"idropindex.htm"_s);
        QVERIFY(index.contains("<title>A &amp; B</title>"));
        QVERIFY(index.contains("<li><a href=\"idrop.htm\">"));
        QVERIFY(index.contains("<li><a href=\"Sub%20A/Deeper/idrop.htm\">Sub A/Deeper</a> (1 drawing)</li>\r\n"));
        QCOMPARE(runCli({u"catalog"_s, dir.path(), u"--subfolders"_s, u"--only"_s, u"door.dwg"_s}).exitCode, 2);
    }

    // A root given relative to the current folder: the index's links lead from the index's own folder,
    // and the pages' titles name their folders without "./".
    void catalogForATreeFromARelativeRoot()
    {
        TestDir dir;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        dir.write(u"mgr/Door.dwg"_s, drawing);
        dir.write(u"mgr/arch/Chair.dwg"_s, drawing);
        const QString before = QDir::currentPath();
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(runCli({u"catalog"_s, u"mgr"_s, u"--subfolders"_s, u"--quiet"_s}).exitCode, 0);
        const QByteArray index = dir.read(u"mgr/idropindex.htm"_s);
        QVERIFY2(index.contains("<li><a href=\"arch/idrop.htm\">arch</a> (1 drawing)</li>\r\n"), index.constData());
        QVERIFY(dir.read(u"mgr/arch/idrop.htm"_s).contains("<title>mgr/arch</title>"));
        QVERIFY(dir.read(u"mgr/arch/idrop.htm"_s).contains("<a href=\"Chair.dwg\">CHAIR</a>"));

        QVERIFY(QDir::setCurrent(dir.path(u"mgr"_s)));
        QCOMPARE(runCli({u"catalog"_s, u"."_s, u"--subfolders"_s, u"--quiet"_s}).exitCode, 0);
        QVERIFY(dir.read(u"mgr/arch/idrop.htm"_s).contains("<title>arch</title>"));
        QVERIFY(
            dir.read(u"mgr/idrop.htm"_s).contains(QString(u"<title>"_s + dir.path(u"mgr"_s) + u"</title>"_s).toUtf8()));
    }

    // A root that is missing, a file or unreadable is an error with the reason, for every command that
    // walks one; a subfolder that cannot be read is not (the walk names it and goes on).
    void aRootThatCannotBeWalkedIsAnError_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("search") << QStringList{u"search"_s, u"ROOT"_s, u"door"_s, u"--subfolders"_s};
        QTest::newRow("cache warm") << QStringList{u"cache"_s, u"warm"_s, u"ROOT"_s};
        QTest::newRow("catalog") << QStringList{u"catalog"_s, u"ROOT"_s};
    }
    void aRootThatCannotBeWalkedIsAnError()
    {
        QFETCH(QStringList, command);
        TestDir dir;
        dir.write(u"Plan.dwg"_s);
        const struct
        {
            QString root;
            QString reason;
        } roots[] = {{dir.path(u"Missing"_s), u" does not exist"_s}, {dir.path(u"Plan.dwg"_s), u" is not a folder"_s}};
        for (const auto &[root, reason] : roots) {
            QStringList arguments = command;
            arguments.replace(arguments.indexOf(u"ROOT"_s), root);
            const CliRun run = runCli(arguments);
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.err, u"tessarin-cli: "_s + root + reason + u"\n"_s);
            QCOMPARE(run.out, QString());
        }
    }

    void catalogRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << QStringList() << 2 << u"usage: catalog"_s;
        QTest::newRow("title without text") << QStringList{u"--title"_s} << 2 << u"--title needs a value"_s;
        QTest::newRow("--only without names") << QStringList{u"--only"_s} << 2 << u"--only needs at least one NAME"_s;
        QTest::newRow("unknown option") << QStringList{u"--web"_s} << 2 << u"unknown option \"--web\""_s;
        QTest::newRow("drawing not in the folder")
            << QStringList{u"--only"_s, u"sofa.dwg"_s} << 1 << u"no drawing named sofa.dwg in"_s;
    }

    void catalogRefusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestDir dir;
        dir.write(u"chair.dwg"_s);
        if (arguments != QStringList() && arguments != QStringList{u"--title"_s})
            arguments.prepend(dir.path());
        const CliRun run = runCli(QStringList{u"catalog"_s} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.path(u"idrop.htm"_s)));
    }

    void catalogReportsFilesItCouldNotWrite()
    {
        TestDir dir;
        dir.write(u"chair.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
        dir.make({u"chair.bmp/"_s});
        const CliRun run = runCli({u"catalog"_s, dir.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"not written: "_s + dir.path(u"chair.bmp"_s)), qPrintable(run.err));
        QVERIFY(QFile::exists(dir.path(u"idrop.htm"_s)));
    }

    // What the tool could not read or write is named once, in its own words (no log lines), and no
    // summary claims work that was not done.
    void whatCouldNotBeDoneIsNamedOnce()
    {
        TestDir library;
        TestDir home;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        library.write(u"Door.dwg"_s, drawing);
        library.write(u"Locked/Window.dwg"_s, drawing);
        const QString locked = library.path(u"Locked"_s);
        const QFileDevice::Permissions open = QFileDevice::Permissions(0x7777);
        QVERIFY(QFile::setPermissions(home.path(), open));
        QVERIFY(QFile::setPermissions(locked, {}));
        QVERIFY(QFile::setPermissions(library.path(), QFileDevice::Permissions(0x5555)));
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(library.path(), open);
            QFile::setPermissions(locked, open);
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, home.path(u"cache"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path(u"config"_s));

        std::optional<CliRun> run = runCliAsAUser({u"cache"_s, u"warm"_s, library.path()}, environment);
        if (!run)
            QSKIP("running as root without setpriv to run the tool as another user");
        QCOMPARE(run->exitCode, 1);
        QCOMPARE(run->err,
                 u"tessarin-cli: skipped %1: it cannot be read\n"
                 "1 folder, 1 drawing: 0 descriptions and 1 preview read, 1 folder skipped\n"_s.arg(locked));

        run = runCliAsAUser({u"catalog"_s, library.path()}, environment);
        QCOMPARE(run->exitCode, 1);
        QCOMPARE(run->out, QString());
        QVERIFY2(run->err.contains(u"tessarin-cli: not written: "_s + library.path(u"idrop.htm"_s)),
                 qPrintable(run->err));
        QVERIFY2(!run->err.contains(u"in the catalog"_s) && !run->err.contains(u"tessarin."_s), qPrintable(run->err));

        run = runCliAsAUser({u"settings"_s, u"set"_s, library.path(u"Door.dwg"_s), u"Layer"_s, u"A-DOOR"_s},
                            environment);
        QCOMPARE(run->exitCode, 1);
        // The system's reason, and whom to ask.
        QCOMPARE(
            run->err,
            u"tessarin-cli: cannot write %1: Permission denied (the folder's owner: %2); ask %2 or your CAD "
            "manager to let you change it\n"_s.arg(library.path(u"Door.DWI"_s), QFileInfo(library.path()).owner()));
    }

    void helpDescribesTheOutput()
    {
        const CliRun run = runCli({u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(u"settings show DRAWING"_s));
        QVERIFY(run.out.contains(u"Exit status"_s));
    }

    // --json: one object a line on standard output, the fields the help names; nothing else there.
    void jsonOutput_data()
    {
        QTest::addColumn<QStringList>("arguments"); // LIB stands for the library folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines"); // LIB in them too
        QTest::newRow("settings show")
            << QStringList{u"settings"_s, u"show"_s, u"LIB/Door.dwg"_s, u"LIB/Sub/Window.dwg"_s, u"--json"_s} << 0
            << QStringList{
                   uR"({"type":"settings","drawing":"LIB/Door.dwg","sideFile":true,"Description":"Front door",)"
                   uR"("Scale":0,"Explode":1,"Layer":"A-DOOR","Color":"7 White","Command":"","XrefAttach":0})"_s,
                   uR"({"type":"settings","drawing":"LIB/Sub/Window.dwg","sideFile":false,"Description":"Window.dwg",)"
                   uR"("Scale":0,"Explode":0,"Layer":"","Color":"7 White","Command":"","XrefAttach":0})"_s};
        QTest::newRow("search") << QStringList{u"search"_s,       u"LIB"_s,    u"o"_s,
                                               u"--subfolders"_s, u"--json"_s, u"--no-cache"_s}
                                << 0
                                << QStringList{uR"({"type":"drawing","path":"LIB/Door.dwg"})"_s,
                                               uR"({"type":"drawing","path":"LIB/Sub/Window.dwg"})"_s,
                                               uR"({"type":"summary","found":2,"skipped":0,"reads":"in order"})"_s};
        QTest::newRow("cache warm")
            << QStringList{u"cache"_s, u"warm"_s, u"LIB/Sub"_s, u"--json"_s} << 0
            << QStringList{uR"({"type":"summary","folders":1,"drawings":1,"descriptionsRead":0,"previewsRead":1,)"
                           uR"("skipped":0})"_s};
        QTest::newRow("catalog") << QStringList{u"catalog"_s, u"LIB/Sub"_s, u"--json"_s} << 0
                                 << QStringList{uR"({"type":"drawing","path":"LIB/Sub/Window.dwg","picture":true})"_s,
                                                uR"({"type":"summary","page":"LIB/Sub/idrop.htm","drawings":1,)"
                                                uR"("unwritten":0,"skipped":0})"_s};
        QTest::newRow("info, no host") << QStringList{u"info"_s, u"--host-version"_s, u"24"_s, u"--json"_s} << 1
                                       << QStringList{uR"({"type":"summary","answered":false,"outcome":"no-host"})"_s};
    }
    void jsonOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        TestDir library;
        TestDir home;
        const QByteArray drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes();
        library.write(u"Door.dwg"_s, drawing);
        library.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Front door\r\nExplode=1\r\nLayer=A-DOOR\r\n");
        library.write(u"Sub/Window.dwg"_s, drawing);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, home.path(u"cache"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path(u"config"_s));
        arguments.replaceInStrings(u"LIB"_s, library.path());
        const CliRun run = runCli(arguments, environment);
        QTEST(run.exitCode, "exitCode");
        QStringList printed = run.out.split(u'\n');
        QCOMPARE(printed.takeLast(), QString()); // every line ends
        QCOMPARE(printed.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject expected
                = QJsonDocument::fromJson(lines[i].replace(u"LIB"_s, library.path()).toUtf8()).object();
            QVERIFY(!expected.isEmpty());
            QCOMPARE(QJsonDocument::fromJson(printed[i].toUtf8()).object(), expected);
        }
    }

    // Long walks show how far they have come on a terminal, in place, and leave the line clear; with
    // --quiet, or into a pipe (every other test here), they print nothing of it.
    void progressOnATerminal_data()
    {
        QTest::addColumn<QStringList>("arguments"); // LIB stands for the library folder
        QTest::addColumn<bool>("shown");
        for (const bool quiet : {false, true}) {
            const QStringList tail = quiet ? QStringList{u"--quiet"_s} : QStringList{};
            QTest::addRow("search%s", quiet ? ", quiet" : "")
                << QStringList{u"search"_s, u"LIB"_s, u"door"_s, u"--subfolders"_s, u"--no-cache"_s} + tail << !quiet;
            QTest::addRow("cache warm%s", quiet ? ", quiet" : "")
                << QStringList{u"cache"_s, u"warm"_s, u"LIB"_s} + tail << !quiet;
            QTest::addRow("catalog%s", quiet ? ", quiet" : "") << QStringList{u"catalog"_s, u"LIB"_s} + tail << !quiet;
            QTest::addRow("catalog --subfolders%s", quiet ? ", quiet" : "")
                << QStringList{u"catalog"_s, u"LIB"_s, u"--subfolders"_s} + tail << !quiet;
        }
    }
    void progressOnATerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        TestDir library;
        library.write(u"Door.dwg"_s);
        library.write(u"Sub/Deeper/Door2.dwg"_s);
        const std::optional<QByteArray> terminal
            = runCliOnATerminal(arguments.replaceInStrings(u"LIB"_s, library.path()));
        if (!terminal)
            QSKIP("util-linux's script is not installed");
        const QString text = QString::fromUtf8(*terminal);
        QCOMPARE(text.contains(QRegularExpression(u"\r\\d+ folders?, \\d+ drawings?, \\d+/s: "_s)), shown);
        if (shown) // cleared before what follows: nothing of it is left on the last line
            QVERIFY2(text.contains(QRegularExpression(u"\r +\r[^\r]*$"_s)), qPrintable(text));
        else
            QVERIFY2(!text.contains(u'\r'), qPrintable(text));
    }

    // Help for one subcommand, or for the subcommands a first word names, wherever -h or --help stands
    // before "--"; it is printed, never looked for as a drawing.
    void helpForASubcommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("usages"); // the "Usage:" lines printed, in order
        const QString show = u"Usage: tessarin-cli settings show DRAWING... [--json]"_s;
        const QString set
            = u"Usage: tessarin-cli settings set TARGET... KEY VALUE [--subfolders] [--match PATTERN] [--dry-run] [--json]"_s;
        QTest::newRow("settings --help") << QStringList{u"settings"_s, u"--help"_s} << QStringList{show, set};
        QTest::newRow("settings show --help")
            << QStringList{u"settings"_s, u"show"_s, u"--help"_s} << QStringList{show};
        QTest::newRow("-h after a drawing")
            << QStringList{u"settings"_s, u"show"_s, u"x.dwg"_s, u"-h"_s} << QStringList{show};
        QTest::newRow("cache warm --help")
            << QStringList{u"cache"_s, u"warm"_s, u"--help"_s}
            << QStringList{u"Usage: tessarin-cli cache warm ROOT [--descriptions-only] [--json] [--quiet]"_s};
    }
    void helpForASubcommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, usages);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QStringList lines = run.out.split(u'\n');
        QCOMPARE(lines.filter(QRegularExpression(u"^Usage:"_s)), usages);
        QVERIFY(lines.value(2).startsWith(u"  "_s)); // the paragraph under the usage
    }

    // The password for the installation: its stored form, never an empty one; on a terminal typed
    // twice and never shown.
    void passwordHash_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("typedAgain"); // on a terminal only
        QTest::addColumn<bool>("printed");
        QTest::newRow("a password") << QByteArray("Door42") << QByteArray("Door42") << true;
        QTest::newRow("empty") << QByteArray() << QByteArray() << false;
        QTest::newRow("typed differently the second time") << QByteArray("Door42") << QByteArray("Door24") << false;
    }
    void passwordHash()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, typedAgain);
        QFETCH(bool, printed);
        const auto isAccepted = [&typed](const QString &output) {
            const QString stored = output.trimmed().split(u'\n').constLast();
            if (!PasswordStore::isHashedForm(stored))
                return false;
            TestDir programFolder;
            programFolder.write(u"Tessarin.pwd"_s, stored.toLatin1() + "\r\n");
            return PasswordStore::forProgramFolder(programFolder.path())
                .checkPassword(QString::fromUtf8(typed))
                .valueOr(false);
        };

        if (typed == typedAgain) { // from a pipe the line is read once, as it stands
            QProcess piped;
            piped.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), {u"password"_s, u"hash"_s});
            piped.write(typed + '\n');
            piped.closeWriteChannel();
            QVERIFY(piped.waitForFinished(30000));
            QCOMPARE(piped.exitCode(), printed ? 0 : 2);
            const QString out = QString::fromUtf8(piped.readAllStandardOutput());
            QCOMPARE(isAccepted(out), printed);
            QCOMPARE(out.isEmpty(), !printed);
        }

        QList<QPair<QByteArray, QByteArray>> dialogue{{"Password: ", typed}};
        if (!typed.isEmpty())
            dialogue.append({"Again: ", typedAgain});
        const std::optional<CliRun> terminal = answerOnATerminal({u"password"_s, u"hash"_s}, dialogue);
        if (!terminal)
            QSKIP("util-linux's script is not installed");
        QCOMPARE(terminal->exitCode, printed ? 0 : 2);
        if (!typed.isEmpty())
            QVERIFY2(!terminal->out.contains(QString::fromUtf8(typed)), qPrintable(terminal->out));
        QCOMPARE(isAccepted(terminal->out), printed);
    }

    // Stopped with Ctrl-Z at the prompt, the tool gives the shell its terminal back as it found it; put
    // back to the foreground, it hides what is typed again and asks again: a job-control shell leaves
    // the terminal as the shell itself wants it, echo on.
    void aStopAtThePasswordPromptHidesItAgainAfterwards()
    {
        const QString script = QStandardPaths::findExecutable(u"script"_s);
        const QString bash = QStandardPaths::findExecutable(u"bash"_s);
        if (script.isEmpty() || bash.isEmpty())
            QSKIP("util-linux's script and bash are needed for a shell with job control");
        TestDir home;
        const QString startup = home.write(u"bashrc"_s, "PS1='ready> '\n");
        QProcess shell;
        shell.start(script, {u"-qec"_s, bash + u" --noprofile --rcfile '"_s + startup + u"' -i"_s, u"/dev/null"_s});
        QByteArray shown;
        qsizetype seen = 0; // what the waits so far have gone past: the terminal's output in order
        const auto waitFor = [&](const QByteArray &text) {
            for (;;) {
                if (const qsizetype at = shown.indexOf(text, seen); at >= 0) {
                    seen = at + text.size();
                    return true;
                }
                if (!shell.waitForReadyRead(30000))
                    return false;
                shown += shell.readAllStandardOutput();
            }
        };
        QVERIFY2(waitFor("ready> "), shown.constData());
        shell.write("'" TESSARIN_BIN_DIR "/tessarin-cli' password hash\r");
        QVERIFY(waitFor("Password: "));
        shell.write("\x1a"); // Ctrl-Z
        QVERIFY(waitFor("ready> "));
        shell.write("fg\r");
        QVERIFY(waitFor("password hash\r\n"));
        QVERIFY2(waitFor("Password: "), shown.constData()); // asked again once the echo is off again
        shell.write("Secret42\r");
        QVERIFY(waitFor("Again: "));
        shell.write("Secret42\r");
        QVERIFY(waitFor("ready> "));
        shell.write("exit\r");
        QVERIFY(shell.waitForFinished(30000));
        QVERIFY2(shown.contains("$argon2id$"), shown.constData());
        QVERIFY2(!shown.contains("Secret42"), shown.constData());
    }

    // A piped line is read up to a bound, not to the end of whatever comes: a longer one is refused.
    void aPasswordLongerThanTheBoundIsRefused()
    {
        QProcess piped;
        piped.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"), {u"password"_s, u"hash"_s});
        piped.write(QByteArray(20 * 1024 * 1024, 'x') + '\n');
        piped.closeWriteChannel();
        QVERIFY(piped.waitForFinished(60000));
        QCOMPARE(piped.exitCode(), 2);
        QVERIFY(piped.readAllStandardOutput().isEmpty());
        QVERIFY2(piped.readAllStandardError().contains("longer than 4096 bytes"), "not said");
    }

    // After "--" every word is an operand, an option's own name too; before it, an option takes its
    // value whatever that looks like.
    void anOptionEndMarkerLetsValuesStartWithDashes_data()
    {
        QTest::addColumn<QStringList>("tail"); // after "settings set DRAWING"
        QTest::addColumn<QString>("description");
        QTest::newRow("a value like an option's name")
            << QStringList{u"Description"_s, u"--"_s, u"--json"_s} << u"--json"_s;
        QTest::newRow("a value with dashes")
            << QStringList{u"Description"_s, u"--"_s, u"--draft--"_s} << u"--draft--"_s;
        QTest::newRow("the key and the value after it")
            << QStringList{u"--"_s, u"Description"_s, u"--dry-run"_s} << u"--dry-run"_s;
        QTest::newRow("an option before it still counts")
            << QStringList{u"--dry-run"_s, u"Description"_s, u"--"_s, u"--json"_s} << QString();
    }
    void anOptionEndMarkerLetsValuesStartWithDashes()
    {
        QFETCH(QStringList, tail);
        QFETCH(QString, description);
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
        const CliRun run = runCli(QStringList{u"settings"_s, u"set"_s, drawing} + tail);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(SideFile::storedDescription(drawing).value_or(QString()), description);
        QVERIFY(!run.out.startsWith(u'{')); // --json after "--" was no option
    }

    // An option's value is the word after it; one that takes several takes them up to the next option.
    void optionsTakeTheirValues()
    {
        TestDir dir;
        const QString path = dir.write(u"p.ini"_s, "[S]\r\nK=1\r\n");
        QCOMPARE(runCli({u"profile"_s, u"get"_s, path, u"S"_s, u"Missing"_s, u"--default"_s, u"--size"_s}).out,
                 u"--size\n"_s);
        const CliRun missing = runCli({u"profile"_s, u"get"_s, path, u"S"_s, u"K"_s, u"--default"_s});
        QCOMPARE(missing.exitCode, 2);
        QVERIFY2(missing.err.contains(u"--default needs a value"_s), qPrintable(missing.err));
        const CliRun unknown = runCli({u"search"_s, dir.path(), u"door"_s, u"--recursive"_s});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY2(unknown.err.contains(u"unknown option \"--recursive\""_s), qPrintable(unknown.err));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"

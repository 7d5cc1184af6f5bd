// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/positionfile.h"
#include "host/hostprotocol.h"
#include "host/localsockethost.h"
#include "platform/privatefolder.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t kSomeoneElse = 65534; // nobody

// What $XDG_RUNTIME_DIR holds, made by the test.
enum class Runtime { Private, Unset, Relative, OpenToOthers, Link, SomeoneElses };

} // namespace

// The runtime folder holds the host's socket and the window's position: only a folder of the user's
// alone is taken; anything else falls back to a private folder in the user's own cache.
class PrivateFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test changes the two variables; each next one starts from the process's own.
    void initTestCase()
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_cache = qgetenv("XDG_CACHE_HOME");
    }
    void cleanup()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("XDG_CACHE_HOME", m_cache);
    }

    void runtimeFolderIsTheUsersAlone_data()
    {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<bool>("taken");
        QTest::newRow("private") << Runtime::Private << true;
        QTest::newRow("unset") << Runtime::Unset << false;
        QTest::newRow("relative") << Runtime::Relative << false;
        QTest::newRow("open to others (0755)") << Runtime::OpenToOthers << false;
        QTest::newRow("a link to a private folder") << Runtime::Link << false;
        QTest::newRow("someone else's") << Runtime::SomeoneElses << false;
    }
    void runtimeFolderIsTheUsersAlone()
    {
        QFETCH(Runtime, runtime);
        TestDir dir;
        const QString given = dir.path(u"run"_s);
        QVERIFY(QDir().mkpath(given));
        QVERIFY(::chmod(QFile::encodeName(given).constData(), 0700) == 0);
        QByteArray value = QFile::encodeName(given);
        switch (runtime) {
        case Runtime::Private:
            break;
        case Runtime::Unset:
            value.clear();
            break;
        case Runtime::Relative:
            value = "run";
            break;
        case Runtime::OpenToOthers:
            ::chmod(value.constData(), 0755);
            break;
        case Runtime::Link:
            QVERIFY(QFile::link(given, dir.path(u"link"_s)));
            value = QFile::encodeName(dir.path(u"link"_s));
            break;
        case Runtime::SomeoneElses:
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user takes root");
            QVERIFY(::chown(value.constData(), kSomeoneElse, kSomeoneElse) == 0);
            break;
        }
        qputenv("XDG_RUNTIME_DIR", value);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path(u"cache"_s)));

        const QString folder = privateRuntimeFolder();
        QFETCH(bool, taken);
        QCOMPARE(folder, taken ? given : dir.path(u"cache/tessarin/runtime"_s));
        QCOMPARE(unixModeOf(folder), 0700);
        QCOMPARE(positionFilePath(), folder + u"/TessarinPosition.ini"_s);
        QVERIFY(hostprotocol::ensurePrivateSocketFolder());
        QCOMPARE(hostprotocol::socketFolder(), folder + u"/tessarin"_s);
        QCOMPARE(unixModeOf(hostprotocol::socketFolder()), 0700);
        QCOMPARE(unixModeOf(given), runtime == Runtime::OpenToOthers ? 0755 : 0700); // others' choices stay
    }

    // The fallback itself made by someone else beforehand: nothing is used, so no host is reached and
    // no position kept, rather than a folder another user controls.
    void aFallbackSomeoneElseMadeIsNotUsed()
    {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user takes root");
        TestDir dir;
        const QString planted = dir.path(u"cache/tessarin/runtime"_s);
        QVERIFY(QDir().mkpath(planted));
        QVERIFY(::chmod(QFile::encodeName(planted).constData(), 0777) == 0);
        QVERIFY(::chown(QFile::encodeName(planted).constData(), kSomeoneElse, kSomeoneElse) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path(u"cache"_s)));
        QCOMPARE(privateRuntimeFolder(), QString());
        QCOMPARE(positionFilePath(), QString());
        QCOMPARE(hostprotocol::socketPath(u"AutoCAD.Application.24"_s), QString());
        QVERIFY(!hostprotocol::ensurePrivateSocketFolder());
        QVERIFY(!LocalSocketConnector().connect(u"AutoCAD.Application.24"_s));
        QCOMPARE(unixModeOf(planted), 0777);
    }

private:
    QByteArray m_runtime;
    QByteArray m_cache;
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "privatefolder_test.moc"

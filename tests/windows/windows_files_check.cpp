// SPDX-License-Identifier: GPL-3.0-or-later
// Moving drawings under Windows' own rules, run under Wine from the laid-out program's folder:
//
//   windows_files_check.exe WORK_FOLDER
//
// One line a check, "pass ..." or "FAIL ..."; exit status 0 when none failed.
#include "platform/files.h"
#include "settings/passwordstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <windows.h>

#include <cstdio>

namespace {

int g_failed = 0;

void check(bool condition, const char *what)
{
    std::printf("%s %s\n", condition ? "pass" : "FAIL", what);
    std::fflush(stdout);
    g_failed += condition ? 0 : 1;
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_files_check WORK_FOLDER\n");
        return 2;
    }
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("moves"));
    const QString source = work.filePath(QStringLiteral("moves/Chair.dwg"));
    const QString target = work.filePath(QStringLiteral("moves/Armchair.dwg"));
    QFile::remove(source);
    QFile::remove(target);
    write(source, QByteArray(100000, 'd'));

    // AutoCAD keeps an open drawing's file open, letting others read it but not remove it.
    const std::wstring nativeSource = QDir::toNativeSeparators(source).toStdWString();
    HANDLE held = CreateFileW(nativeSource.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    check(held != INVALID_HANDLE_VALUE, "the drawing is held open as AutoCAD holds it");
    const files::MoveResult refused = files::moveFileNoReplace(source, target);
    check(refused.status == files::MoveResult::Status::Failed && !refused.errorText.isEmpty(),
          "a drawing held open is refused, with the system's words");
    check(QFileInfo(source).size() == 100000 && !QFileInfo::exists(target), "and stays whole where it was, only");
    CloseHandle(held);

    const QDateTime stamp(QDate(2019, 4, 1), QTime(8, 30, 16), Qt::UTC);
    {
        QFile file(source);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    const files::MoveResult moved = files::moveFileNoReplace(source, target);
    check(moved.status == files::MoveResult::Status::Moved && !QFileInfo::exists(source)
              && QFileInfo(target).size() == 100000,
          "released, it moves");
    check(QFileInfo(target).lastModified().toUTC() == stamp, "keeping its modification time");

    write(source, "another");
    const files::MoveResult exists = files::moveFileNoReplace(source, target);
    check(exists.status == files::MoveResult::Status::DestinationExists && QFileInfo(target).size() == 100000
              && QFileInfo::exists(source),
          "a file at the destination is never replaced");
    // The initial password the Windows Installer package keeps in the registry, with neither the
    // password file nor Tessarin.ini: it unlocks.
    {
        const QString hash = PasswordStore::hashedForm(QStringLiteral("drawings"));
        QSettings installed(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tessarin"), QSettings::NativeFormat);
        installed.setValue(QStringLiteral("InitialPassword"), hash);
        installed.sync();
        const PasswordStore store(work.filePath(QStringLiteral("nowhere/Tessarin.pwd")),
                                  work.filePath(QStringLiteral("nowhere/Tessarin.ini")));
        check(store.checkPassword(QStringLiteral("Drawings")).valueOr(false),
              "the installation's initial password from the registry unlocks");
        installed.remove(QStringLiteral("InitialPassword"));
    }
    return g_failed == 0 ? 0 : 1;
}

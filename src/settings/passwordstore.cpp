// SPDX-License-Identifier: GPL-3.0-or-later
#include "passwordstore.h"

#include "formats/profilefile.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sodium.h>

namespace {

// A new password file is the installation's: every user of the program reads it, its writer changes it.
AtomicWriteOptions readableByAll()
{
    AtomicWriteOptions options;
    options.newFilePermissions
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return options;
}

// One line of a few hundred bytes at most: a planted gigabyte is not read.
constexpr qint64 kPasswordFileLimit = 4096;

QString noPasswordFile()
{
    return QStringLiteral("The password file Tessarin.pwd beside the program can be neither read nor created, so "
                          "the settings stay locked. Ask whoever installed Tessarin to set its initial password.");
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

PasswordStore::PasswordStore(QString passwordFile, QString installationSettingsFile)
    : m_passwordFile(std::move(passwordFile))
    , m_settingsFile(std::move(installationSettingsFile))
{ }

PasswordStore PasswordStore::forProgramFolder(const QString &folder)
{
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("Tessarin.pwd")), dir.filePath(QStringLiteral("Tessarin.ini"))};
}

QString PasswordStore::hashedForm(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUpper().toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(stored, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(stored);
}

bool PasswordStore::isHashedForm(const QString &line)
{
    return line.startsWith(QLatin1String("$argon2"));
}

Result<QString> PasswordStore::readPassword() const
{
    const SmallFileRead read = readSmallFile(m_passwordFile, kPasswordFileLimit);
    if (read.ok()) {
        if (read.bytes.isEmpty())
            return failure(noPasswordFile());
        // The first line, whichever line end closes it (CR LF as written, LF, or a lone CR).
        qsizetype end = 0;
        while (end < read.bytes.size() && read.bytes[end] != '\n' && read.bytes[end] != '\r')
            ++end;
        return QString::fromLatin1(read.bytes.left(end));
    }
    // A regular file that cannot be read (its permissions) is named; anything else at the name is none.
    if (read.status == SmallFileRead::Status::Failed || read.status == SmallFileRead::Status::TooLarge) {
        return failure(QStringLiteral("The password file %1 is there but cannot be read (%2), so the settings stay "
                                      "locked. Whoever installed Tessarin can make it readable for every user of "
                                      "the program (chmod a+r on Linux), or remove it so that the initial password "
                                      "applies again.")
                           .arg(files::nativePath(m_passwordFile), read.error));
    }
    QString initial = profile::readString(u"Installation", u"InitialPassword", u"", m_settingsFile, 1024);
#ifdef Q_OS_WIN
    // The Windows Installer package keeps it in the machine's registry, as it cannot write Tessarin.ini.
    if (!isHashedForm(initial)) {
        const QSettings installed(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tessarin"), QSettings::NativeFormat);
        initial = installed.value(QStringLiteral("InitialPassword")).toString().trimmed();
    }
#endif
    if (!isHashedForm(initial))
        return failure(noPasswordFile());
    // A program folder that cannot be written (a system installation, Program Files) keeps the
    // initial password in force without the file.
    static_cast<void>(writeFileAtomically(m_passwordFile, QByteArray(initial.toLatin1() + "\r\n"), readableByAll()));
    return initial;
}

bool PasswordStore::writePassword(const QString &password) const
{
    const QString stored = hashedForm(password);
    return !stored.isEmpty()
        && writeFileAtomically(m_passwordFile, QByteArray(stored.toLatin1() + "\r\n"), readableByAll());
}

Result<bool> PasswordStore::checkPassword(const QString &typed) const
{
    const Result<QString> stored = readPassword();
    if (!stored)
        return failure(stored.error());
    const QByteArray candidate = typed.toUpper().toUtf8();
    if (isHashedForm(*stored)) {
        if (!sodiumReady())
            return failure(QStringLiteral("The password cannot be checked: the cryptography library did not start."));
        const QByteArray hash = stored->toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), candidate.constData(), quint64(candidate.size())) == 0;
    }
    // A plain line of an existing installation, compared in constant time all the same.
    const QByteArray plain = stored->toUtf8();
    return plain.size() == candidate.size() && sodiumReady()
        && sodium_memcmp(plain.constData(), candidate.constData(), std::size_t(plain.size())) == 0;
}

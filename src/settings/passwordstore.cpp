// SPDX-License-Identifier: GPL-3.0-or-later
#include "passwordstore.h"

#include "formats/profilefile.h"
#include "platform/atomicfile.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

namespace {

// A new password file is its owner's alone: the hash is not for others to try passwords against.
AtomicWriteOptions ownerOnly()
{
    AtomicWriteOptions options;
    options.newFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return options;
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

std::optional<QString> PasswordStore::readPassword() const
{
    if (files::fileExists(m_passwordFile)) {
        QFile file(m_passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray line = file.readLine();
        if (line.isEmpty())
            return std::nullopt;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return QString::fromLatin1(line);
    }
    const QString initial = profile::readString(u"Installation", u"InitialPassword", u"", m_settingsFile, 1024);
    if (!isHashedForm(initial))
        return std::nullopt;
    // A program folder that cannot be written (a system installation, Program Files) keeps the
    // initial password in force without the file.
    writeFileAtomically(m_passwordFile, QByteArray(initial.toLatin1() + "\r\n"), nullptr, ownerOnly());
    return initial;
}

bool PasswordStore::writePassword(const QString &password) const
{
    const QString stored = hashedForm(password);
    return !stored.isEmpty()
        && writeFileAtomically(m_passwordFile, QByteArray(stored.toLatin1() + "\r\n"), nullptr, ownerOnly());
}

PasswordStore::Check PasswordStore::checkPassword(const QString &typed) const
{
    const std::optional<QString> stored = readPassword();
    if (!stored)
        return Check::Unavailable;
    const QByteArray candidate = typed.toUpper().toUtf8();
    if (isHashedForm(*stored)) {
        if (!sodiumReady())
            return Check::Unavailable;
        const QByteArray hash = stored->toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), candidate.constData(), quint64(candidate.size())) == 0
            ? Check::Match
            : Check::Mismatch;
    }
    // A plain line of an existing installation, compared in constant time all the same.
    const QByteArray plain = stored->toUtf8();
    return plain.size() == candidate.size() && sodiumReady()
            && sodium_memcmp(plain.constData(), candidate.constData(), std::size_t(plain.size())) == 0
        ? Check::Match
        : Check::Mismatch;
}

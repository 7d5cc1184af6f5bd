// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostversion.h"

#include "platform/files.h"
#include "platform/policies.h"

#include <QFile>
#include <QLocale>
#include <QSettings>

#include <cmath>

HostVersionRead readHostVersionFile(const QString &filePath)
{
    HostVersionRead result;
    QFile file(filePath);
    if (!files::fileExists(filePath) || !file.open(QIODevice::ReadOnly)) {
        result.error = HostVersionRead::Error::FileMissing;
        result.errorText = QStringLiteral("Can't find AutoCAD Version!");
        return result;
    }
    const QByteArray firstLine = file.readLine(4096);
    bool ok = false;
    const double version = QLocale::c().toDouble(QString::fromLatin1(firstLine).trimmed(), &ok);
    if (!ok || !std::isfinite(version) || version <= 0) {
        result.error = HostVersionRead::Error::NotANumber;
        result.errorText
            = QStringLiteral("The first line of %1 must be the AutoCAD release number, for example 24.").arg(filePath);
        return result;
    }
    result.version = version;
    return result;
}

QString hostVersionText(double version)
{
    return QString::number(version, 'g', QLocale::FloatingPointShortest);
}

QString hostIdentifier(double version)
{
    return QStringLiteral("AutoCAD.Application.") + hostVersionText(version);
}

namespace {

// A release given as text by `where` ("the machine's policy (HostVersion)"): a positive number.
HostVersionRead versionFromText(const QString &text, const QString &where)
{
    HostVersionRead read;
    bool ok = false;
    const double version = QLocale::c().toDouble(text, &ok);
    if (ok && version > 0) {
        read.version = version;
    } else {
        read.error = HostVersionRead::Error::NotANumber;
        read.errorText = QStringLiteral("The AutoCAD release that %1 sets is not a number: %2").arg(where, text);
    }
    return read;
}

} // namespace

std::optional<HostVersionRead> hostVersionByPolicy()
{
    const std::optional<PolicySetting> fixed = Policies::current().setting(Policy::HostVersion);
    if (!fixed)
        return std::nullopt;
    return versionFromText(fixed->value, fixed->source + QStringLiteral(" (HostVersion)"));
}

HostVersionRead readHostVersion(const QString &versionFilePath)
{
    if (std::optional<HostVersionRead> fixed = hostVersionByPolicy())
        return *fixed;
#ifdef Q_OS_WIN
    // The Windows Installer package keeps the release it was given in the machine's registry, as it
    // cannot write AutoCAD.Version.
    const QSettings installed(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tessarin"), QSettings::NativeFormat);
    if (const QString text = installed.value(QStringLiteral("HostVersion")).toString().trimmed(); !text.isEmpty())
        return versionFromText(
            text, QStringLiteral("the installation (HKEY_LOCAL_MACHINE\\Software\\Tessarin, HostVersion)"));
#endif
    return readHostVersionFile(versionFilePath);
}

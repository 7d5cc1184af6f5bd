// SPDX-License-Identifier: GPL-3.0-or-later
#include "positionfile.h"

#include "base/logging.h"
#include "formats/profilefile.h"
#include "platform/privatefolder.h"

#include <QDir>

#include <charconv>

namespace {

const QString kSection = QStringLiteral("Display");

float numberOrZero(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok ? value : 0.0f;
}

} // namespace

QString positionFilePath()
{
    const QString folder = privateRuntimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("TessarinPosition.ini"));
}

WindowPositionTwips readWindowPosition(const QString &filePath)
{
    const ProfileDocument file = ProfileDocument::load(filePath);
    return {numberOrZero(file.readString(kSection, u"X", u"0")), numberOrZero(file.readString(kSection, u"Y", u"0"))};
}

bool writeWindowPosition(const QString &filePath, WindowPositionTwips position)
{
    if (filePath.isEmpty())
        return false;
    const bool written = profile::writeStrings(kSection,
                                               {{QStringLiteral("X"), singleToText(position.x)},
                                                {QStringLiteral("Y"), singleToText(position.y)}},
                                               filePath)
                             .ok();
    if (!written)
        qCWarning(lcSettings).noquote() << "the window position was not saved in" << filePath;
    return written;
}

QString singleToText(float value)
{
    // QString::number would widen to double first and print 0.1f as 0.100000001.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

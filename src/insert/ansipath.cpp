// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansipath.h"

#include "formats/windows1252.h"

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#endif

namespace ansipath {

bool fits(QStringView text)
{
#ifdef Q_OS_WIN
    if (text.isEmpty())
        return true;
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(text.utf16()),
                                           int(text.size()), nullptr, 0, nullptr, &usedDefault);
    return length > 0 && !usedDefault;
#else
    return windows1252::decode(windows1252::encode(text)) == text;
#endif
}

QString shortForm(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = GetShortPathNameW(native.c_str(), buffer, DWORD(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer))
        return {};
    const QString shortPath = QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
    return fits(shortPath) ? shortPath : QString();
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace ansipath

// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogfolder.h"

#include "platform/files.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace catalog {
namespace {

// A file pattern knows "*" and "?" only: brackets are ordinary characters in a file name, so Qt's
// wildcard conversion, which reads them as character classes, does not fit.
QRegularExpression filePatternExpression(const QString &fileSpec)
{
    QString expression;
    for (const QChar character : fileSpec) {
        if (character == u'*')
            expression += u".*";
        else if (character == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(character));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

FolderEntries findMatchingEntries(const QString &folder, const QString &fileSpec)
{
    FolderEntries result;
    const QRegularExpression pattern = filePatternExpression(fileSpec);
    QStringList names;
    std::error_code error;
    std::filesystem::directory_iterator entry(std::filesystem::path(folder.toStdU16String()), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const QString name = QString::fromStdU16String(entry->path().filename().u16string());
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = files::joinPath(folder, name);
        if (!QFileInfo(path).isHidden())
            names.append(name);
    }
    if (error)
        result.errorText = QString::fromStdString(error.message());

    files::sortByNameIgnoringCase(names);
    result.paths.reserve(names.size());
    for (const QString &name : names)
        result.paths.append(files::joinPath(folder, name));
    return result;
}

} // namespace catalog

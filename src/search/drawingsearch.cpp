#include "drawingsearch.h"

#include "platform/files.h"
#include "platform/wildcardpattern.h"
#include "settings/blocksettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isDrawing(const QString &upperPath)
{
    return upperPath.endsWith(QLatin1String(".DWG"));
}

} // namespace

DrawingSearch::DrawingSearch(Callbacks callbacks, const bool &running)
    : m_callbacks(std::move(callbacks))
    , m_running(running)
{ }

bool DrawingSearch::ListFiles(const QString &root, bool includeSubfolders)
{
    const WildcardPattern check = descriptionPattern(m_callbacks.searchString());
    if (!check.isValid()) {
        m_callbacks.setStatus(check.errorText());
        return false;
    }
    m_walked.clear();
    ListFilesPriv(QDir(root).absolutePath(), includeSubfolders);
    return true;
}

void DrawingSearch::ListFilesPriv(const QString &folder, bool includeSubfolders)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || m_walked.contains(canonical))
        return;
    m_walked.insert(canonical);

    const QDir dir(folder);
    if (!dir.isReadable()) {
        m_callbacks.setStatus(QStringLiteral("Cannot read the folder %1").arg(files::nativePath(folder)));
        if (m_callbacks.folderSkipped)
            m_callbacks.folderSkipped(folder);
        return;
    }
    const WildcardPattern pattern = descriptionPattern(m_callbacks.searchString());
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    const SideFileIndex sideFiles(folder, names);

    for (const QString &name : names) {
        if (!m_running)
            return;
        const QString path = dir.filePath(name);
        m_callbacks.setStatus(QStringLiteral("Searching ") + files::nativePath(path));
        const QString upperPath = files::nativePath(path).toUpper();
        if (isDrawing(upperPath)) {
            bool found = pattern.matches(upperPath);
            if (!found) {
                const QString sideFile = sideFiles.sideFileOf(path);
                if (!sideFile.isEmpty()) {
                    const std::optional<QString> description = readDescriptionFile(sideFile);
                    found = description && pattern.matches(description->toUpper());
                }
            }
            if (found)
                m_callbacks.addResult(path);
        }
        m_callbacks.processEvents();
    }

    if (!m_running || !includeSubfolders)
        return;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!m_running)
            return;
        ListFilesPriv(dir.filePath(name), includeSubfolders);
    }
}

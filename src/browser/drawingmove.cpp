// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingmove.h"

#include "platform/files.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <QDir>
#include <QFile>

namespace {

// Whether `sideFile` is the side file of a drawing other than `drawing` beside it: on a volume that
// tells letter case apart, "door.dwi" beside "door.dwg" is that drawing's, even where the moved
// "Door.dwg" forms "Door.DWI". The drawing's ending may be spelt any way ("door.DWG").
bool belongsToAnotherDrawing(const QString &sideFile, const QString &drawing)
{
    const QString stem = sideFile.chopped(4);
    for (int spelling = 0; spelling < 8; ++spelling) {
        const QString ending = QStringLiteral(".%1%2%3")
                                   .arg(QChar(spelling & 1 ? u'D' : u'd'))
                                   .arg(QChar(spelling & 2 ? u'W' : u'w'))
                                   .arg(QChar(spelling & 4 ? u'G' : u'g'));
        const QString other = stem + ending;
        if (other.compare(drawing, files::kNameCase) != 0 && files::fileExists(other))
            return true;
    }
    return false;
}

} // namespace

DrawingMove DrawingMove::run(const QString &drawing, const QString &chosenPath)
{
    const QString newPath = QDir::fromNativeSeparators(chosenPath);
    if (newPath.compare(drawing, Qt::CaseInsensitive) == 0)
        return {Outcome::Unchanged, {}};
    if (files::fileExists(newPath))
        return {Outcome::DestinationExists, {}};

    // A side file spelt two ways is neither's: moving one along would make it the drawing's own there.
    if (const QStringList spellings = files::caseSpellings(SideFile::formedPath(drawing)); spellings.size() > 1)
        return {Outcome::Failed, spelledTwiceProblem(drawing, spellings)};
    const QString oldSideFile = SideFile::pathOf(drawing);
    const bool hasSideFile = files::fileExists(oldSideFile);
    const files::MoveResult moved = files::moveFileNoReplace(drawing, newPath);
    switch (moved.status) {
    case files::MoveResult::Status::Moved:
        break;
    case files::MoveResult::Status::DestinationExists:
        return {Outcome::DestinationExists, {}};
    case files::MoveResult::Status::Failed:
        return {Outcome::Failed, moved.errorText};
    }

    if (!hasSideFile)
        return {Outcome::Moved, {}};
    const QString newSideFile = SideFile::formedPath(newPath);
    if (newSideFile == oldSideFile)
        return {Outcome::Moved, {}};
    // A side file at the destination is replaced by the drawing's own, unless it is another drawing's.
    const QString lyingThere = files::existingFileIgnoringCase(newSideFile);
    if (!lyingThere.isEmpty() && lyingThere != oldSideFile && !belongsToAnotherDrawing(lyingThere, newPath))
        QFile::remove(lyingThere);
    const files::MoveResult sideMoved = files::moveFileNoReplace(oldSideFile, newSideFile);
    if (sideMoved.status != files::MoveResult::Status::Moved)
        return {Outcome::Moved,
                QStringLiteral("the settings file stayed at %1: %2").arg(oldSideFile, sideMoved.errorText)};
    return {Outcome::Moved, {}};
}

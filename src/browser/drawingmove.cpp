// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingmove.h"

#include "platform/files.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <QDir>
#include <QFile>

DrawingMove DrawingMove::run(const QString &drawing, const QString &chosenPath)
{
    const QString newPath = QDir::fromNativeSeparators(chosenPath);
    if (newPath.compare(drawing, Qt::CaseInsensitive) == 0)
        return {Outcome::Unchanged, {}};
    if (files::fileExists(newPath))
        return {Outcome::DestinationExists, {}};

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
    const QString lyingThere = files::existingFileIgnoringCase(newSideFile);
    if (!lyingThere.isEmpty() && lyingThere != oldSideFile)
        QFile::remove(lyingThere);
    const files::MoveResult sideMoved = files::moveFileNoReplace(oldSideFile, newSideFile);
    if (sideMoved.status != files::MoveResult::Status::Moved)
        return {Outcome::Moved,
                QStringLiteral("the settings file stayed at %1: %2").arg(oldSideFile, sideMoved.errorText)};
    return {Outcome::Moved, {}};
}

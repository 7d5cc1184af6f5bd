// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingmoveprompt.h"

#include "browser/drawingmove.h"
#include "platform/files.h"
#include "widgets/desktopservices.h"
#include "widgets/messageboxes.h"

#include <QMessageBox>

bool askAndMoveDrawing(QWidget *parent, DesktopServices &desktop, const QString &drawing, const QString &name)
{
    const QString chosen = desktop.chooseDrawingPath(parent, QStringLiteral("Move or Rename - ") + name, drawing);
    if (chosen.isEmpty())
        return false;
    const DrawingMove move = DrawingMove::run(drawing, chosen);
    switch (move.outcome) {
    case DrawingMove::Outcome::Unchanged:
        return false;
    case DrawingMove::Outcome::DestinationExists:
        messageboxes::invalidFilename(parent, files::nativePath(chosen))->exec();
        return false;
    case DrawingMove::Outcome::Failed:
        messageboxes::problem(
            parent, QStringLiteral("%1 could not be moved: %2").arg(files::nativePath(drawing), move.errorText))
            ->exec();
        return false;
    case DrawingMove::Outcome::Moved:
        break;
    }
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "catalog/imageview.h"

#include <QTextStream>

// One line a drawing, tab-separated: the drawing, true, the bitmap written; or the drawing, false,
// the error code in decimal and in hex, the error text.
int runPreviewCommand(CliContext &context)
{
    if (context.arguments.isEmpty())
        return reportCliError(context, QStringLiteral("preview needs at least one drawing"), kExitUsage);
    int status = kExitSuccess;
    for (const QString &drawing : std::as_const(context.arguments)) {
        ImageView view;
        if (view.GetDrawingPreview(drawing)) {
            context.out << drawing << "\ttrue\t" << view.PictureFileName() << '\n';
            continue;
        }
        status = kExitFailure;
        context.out << drawing << "\tfalse\t" << view.ErrorCode() << "\t0x"
                    << QString::number(quint32(view.ErrorCode()), 16).toUpper() << '\t' << view.ErrorText() << '\n';
    }
    context.out.flush();
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "catalog/catalogbitmap.h"

#include <QTextStream>

// One line a drawing, tab-separated: the drawing, true, the bitmap written; or the drawing, false,
// the error code in decimal and in hex, the error text.
int runPreview(CliContext &context)
{
    if (context.arguments.isEmpty())
        return reportCliError(context, QStringLiteral("preview needs at least one drawing"), kExitUsage);
    int status = kExitSuccess;
    for (const QString &drawing : std::as_const(context.arguments)) {
        CatalogBitmap view;
        if (view.extractFrom(drawing)) {
            context.out << drawing << "\ttrue\t" << view.pictureFileName() << '\n';
            continue;
        }
        status = kExitFailure;
        context.out << drawing << "\tfalse\t" << view.errorCode() << "\t0x"
                    << QString::number(quint32(view.errorCode()), 16).toUpper() << '\t' << view.errorText() << '\n';
    }
    context.out.flush();
    return status;
}

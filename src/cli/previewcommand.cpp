// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "catalog/catalogbitmap.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

// The reader's own words are kept for the catalog's sake, and some of them mislead at a terminal: a
// folder is "File not found", and any file that is not a drawing at all, or a release 13 drawing the
// window shows a preview of, is "Cannot process pre-14 drawings". What the file really is follows them.
QString realCause(const QString &path, std::uint32_t code)
{
    const QFileInfo file(path);
    if (code == CatalogBitmap::kErrorFileNotFound && file.isDir())
        return QStringLiteral(": it is a folder");
    if (code == CatalogBitmap::kErrorPre14Drawing) {
        // Every release's drawing opens with "AC" and its format number's four characters.
        QFile drawing(path);
        const QByteArray start = drawing.open(QIODevice::ReadOnly) ? drawing.read(6) : QByteArray();
        const bool versionText = start.size() == 6 && start.startsWith("AC")
            && std::all_of(start.begin() + 2, start.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!versionText)
            return QStringLiteral(": it is not a drawing");
        // Release 13 keeps its preview as later releases do, and the window shows it; the catalog's
        // reader takes release 14 and later alone.
        if (start.mid(4) == "12")
            return QStringLiteral(": a release 13 drawing, whose preview the window shows but a catalog cannot take");
    }
    return {};
}

} // namespace

// One line a drawing, tab-separated: the drawing, true, the bitmap written; or the drawing, false,
// the error code in decimal and in hex, the error text (the reader's, and what the file really is
// where those words mislead).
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
                    << QString::number(quint32(view.errorCode()), 16).toUpper() << '\t' << view.errorText()
                    << realCause(drawing, std::uint32_t(view.errorCode())) << '\n';
    }
    context.out.flush();
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Takes arbitrary bytes as a drawing in a library and makes its catalog bitmap: the preview is written
// beside it and read back as a picture, within the decoder's bounds, or the drawing is refused.
#include "catalog/catalogbitmap.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = QDir::tempPath() + QStringLiteral("/tessarin-catalog-fuzz-%1").arg(getpid());
    QDir().mkpath(folder);
    const QString drawing = folder + QStringLiteral("/Door.dwg");
    QFile::remove(CatalogBitmap::bitmapPathFor(drawing));
    {
        QFile file(drawing);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CatalogBitmap bitmap;
    if (bitmap.extractFrom(drawing) && bitmap.picture().isNull())
        std::abort(); // a success always has its picture
    return 0;
}

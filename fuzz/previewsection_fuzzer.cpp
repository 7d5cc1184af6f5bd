// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a drawing's preview section and decodes what it finds: no input may read
// outside the buffer, allocate what the header merely claims, or crash the decoder.
#include "dwg/previewimage.h"
#include "dwg/previewsection.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    const PreviewRead read = readDrawingPreview(buffer);
    if (read.ok()) {
        (void)decodePreviewImage(read.section);
        (void)catalogBitmapFileHeader(read.section.image);
    }
    return 0;
}

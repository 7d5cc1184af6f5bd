// SPDX-License-Identifier: GPL-3.0-or-later
// Extracting previews from a folder of drawings, against a plain read of the same bytes.
//   build/default/bin/preview_bench
// The folder holds the real drawings of ../shared/testdata/dwg, copied ten times into a temporary
// folder (nothing is written beside the originals); without that folder every benchmark is skipped.
#include "catalog/catalogbitmap.h"
#include "dwg/previewimage.h"
#include "dwg/previewsection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

struct DrawingFolder
{
    QTemporaryDir dir;
    QStringList drawings;

    DrawingFolder()
    {
        const QDir real(QStringLiteral(TESSARIN_SHARED_TESTDATA "/dwg"));
        const QStringList names = real.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name);
        for (int copy = 0; copy < 10; ++copy) {
            for (const QString &name : names) {
                const QString target = dir.filePath(QStringLiteral("%1-%2").arg(copy).arg(name));
                QFile::copy(real.filePath(name), target);
                drawings += target;
            }
        }
    }
};

DrawingFolder &folder()
{
    static DrawingFolder shared;
    return shared;
}

// The same bytes the reader takes, read with no interpretation beyond finding them.
void plainReadOfTheSameBytes(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString &path : folder().drawings) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray head = file.read(18);
            const qint32 address = qFromLittleEndian<qint32>(head.constData() + 13);
            if (address <= 0 || !file.seek(address))
                continue;
            const QByteArray section = file.read(40);
            if (section.size() < 39)
                continue;
            const qint32 start = qFromLittleEndian<qint32>(section.constData() + 31);
            const qint32 size = qFromLittleEndian<qint32>(section.constData() + 35);
            if (size > 0 && start > 0 && start + qint64(size) <= file.size() && file.seek(start))
                bytes += file.read(size).size();
        }
    }
    state.counters["drawings/s"]
        = benchmark::Counter(double(folder().drawings.size()), benchmark::Counter::kIsIterationInvariantRate);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(plainReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

void readPreviewSections(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    for (auto _ : state) {
        for (const QString &path : folder().drawings)
            benchmark::DoNotOptimize(readDrawingPreview(path).section.image.size());
    }
    state.counters["drawings/s"]
        = benchmark::Counter(double(folder().drawings.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(readPreviewSections)->Unit(benchmark::kMillisecond);

// What a thumbnail does off the user-interface thread.
void readAndDecodePreviews(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    for (auto _ : state) {
        for (const QString &path : folder().drawings) {
            const PreviewRead read = readDrawingPreview(path);
            if (read.ok())
                benchmark::DoNotOptimize(decodePreviewImage(read.section).width());
        }
    }
    state.counters["drawings/s"]
        = benchmark::Counter(double(folder().drawings.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(readAndDecodePreviews)->Unit(benchmark::kMillisecond);

// What the web catalog does for each drawing: read, write the bitmap, load it back.
void imageViewPerDrawing(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    for (auto _ : state) {
        for (const QString &path : folder().drawings) {
            CatalogBitmap view;
            benchmark::DoNotOptimize(view.extractFrom(path));
        }
    }
    state.counters["drawings/s"]
        = benchmark::Counter(double(folder().drawings.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(imageViewPerDrawing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a drawing's settings, the step done on every selection and every searched drawing.
//   build/default/bin/blocksettings_bench
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "settings/sidefile.h"

#include "formats/wildcardpattern.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Library
{
    QTemporaryDir dir;
    QString drawing;
    QString drawingWithoutSideFile;

    Library()
    {
        drawing = dir.filePath(QStringLiteral("Door.dwg"));
        drawingWithoutSideFile = dir.filePath(QStringLiteral("Bare.dwg"));
        QFile(drawing).open(QIODevice::WriteOnly);
        QFile(drawingWithoutSideFile).open(QIODevice::WriteOnly);
        BlockSettings settings = BlockSettings::defaultsFor(drawing);
        settings.description = QStringLiteral("Internal double door with glazing bar");
        if (!SideFile::read(drawing).write(settings))
            qFatal("the benchmark's side file could not be written");
        // Neighbours make the case-insensitive look-up for a missing side file list a real folder.
        for (int i = 0; i < 200; ++i)
            QFile(dir.filePath(QStringLiteral("D%1.DWI").arg(i, 4, 10, QLatin1Char('0')))).open(QIODevice::WriteOnly);
    }
};

void readCurrentSettings(benchmark::State &state)
{
    Library library;
    CurrentBlockSettings current;
    for (auto _ : state)
        benchmark::DoNotOptimize(current.readOrCreate(library.drawing));
}
BENCHMARK(readCurrentSettings)->Unit(benchmark::kMicrosecond);

// A drawing's description against a pattern, as a search without a folder listing matches it.
bool descriptionMatches(const QString &drawing, const WildcardPattern &pattern)
{
    const std::optional<QString> description = SideFile::storedDescription(drawing);
    return description && pattern.matches(description->toUpper());
}

void matchDescription(benchmark::State &state)
{
    Library library;
    const WildcardPattern pattern = descriptionPattern(QStringLiteral("door"));
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptionMatches(library.drawing, pattern));
}
BENCHMARK(matchDescription)->Unit(benchmark::kMicrosecond);

void matchDescriptionWithoutSideFile(benchmark::State &state)
{
    Library library;
    const WildcardPattern pattern = descriptionPattern(QStringLiteral("door"));
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptionMatches(library.drawingWithoutSideFile, pattern));
}
BENCHMARK(matchDescriptionWithoutSideFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

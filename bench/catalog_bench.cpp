// SPDX-License-Identifier: GPL-3.0-or-later
// A web catalog of 1 000 drawings, against the preview reader alone over the same drawings.
//   build/default/bin/catalog_bench
// The folder holds the real drawings of ../shared/testdata/dwg copied round-robin into a temporary
// folder up to 1 000, each with a side file holding a description; without the real drawings every
// benchmark is skipped. The run writes a bitmap per drawing, so it is also measured against
// CatalogBitmap alone, which is where its time goes.
#include "catalog/catalogbitmap.h"
#include "catalog/catalogrun.h"
#include "dwg/previewsection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawings = 1000;

struct CatalogFolder
{
    QTemporaryDir dir;
    QStringList drawings;

    CatalogFolder()
    {
        const QDir real(QStringLiteral(TESSARIN_SHARED_TESTDATA "/dwg"));
        const QStringList names = real.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            return;
        for (int i = 0; i < kDrawings; ++i) {
            const QString name = names[i % names.size()];
            const QString base = QStringLiteral("%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(name.chopped(4));
            QFile::copy(real.filePath(name), dir.filePath(base + QStringLiteral(".dwg")));
            QFile side(dir.filePath(base + QStringLiteral(".DWI")));
            side.open(QIODevice::WriteOnly);
            side.write("[Block Settings]\r\nDescription=Library drawing " + base.toLatin1() + " <from the office>\r\n");
            drawings += dir.filePath(base + QStringLiteral(".dwg"));
        }
    }
};

CatalogFolder &folder()
{
    static CatalogFolder shared;
    return shared;
}

class AllChecked : public catalog::CatalogProgress
{
public:
    explicit AllChecked(bool idrop)
        : m_idrop(idrop)
    { }
    int entryCount() const override { return int(folder().drawings.size()); }
    QString entry(int index) const override { return folder().drawings[index]; }
    bool isChecked(int) const override { return true; }
    bool idropEnabled() const override { return m_idrop; }

private:
    bool m_idrop;
};

void setCounters(benchmark::State &state)
{
    state.counters["drawings/s"]
        = benchmark::Counter(double(folder().drawings.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void previewReaderAlone(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    for (auto _ : state) {
        for (const QString &path : folder().drawings)
            benchmark::DoNotOptimize(readDrawingPreview(path).section.image.size());
    }
    setCounters(state);
}
BENCHMARK(previewReaderAlone)->Unit(benchmark::kMillisecond);

void imageViewAlone(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    for (auto _ : state) {
        for (const QString &path : folder().drawings) {
            CatalogBitmap view;
            benchmark::DoNotOptimize(view.extractFrom(path));
        }
    }
    setCounters(state);
}
BENCHMARK(imageViewAlone)->Unit(benchmark::kMillisecond);

void catalogRun(benchmark::State &state)
{
    if (folder().drawings.isEmpty())
        return state.SkipWithError("../shared/testdata/dwg is not beside the project");
    AllChecked progress(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog::writeCatalogPage(folder().dir.path(), QStringLiteral("Bench"), progress));
    setCounters(state);
}
BENCHMARK(catalogRun)->ArgName("idrop")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

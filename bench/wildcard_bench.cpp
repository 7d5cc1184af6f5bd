// SPDX-License-Identifier: GPL-3.0-or-later
// How long the description search's wildcard matching takes on hostile and ordinary input.
//   build/default/bin/wildcard_bench
#include "formats/wildcardpattern.h"

#include <benchmark/benchmark.h>

namespace {

// 1 000 characters: "*A" 499 times and "*C" — every piece fits often, and the last never does.
QString manyStarsPattern()
{
    QString pattern;
    for (int i = 0; i < 499; ++i)
        pattern += QStringLiteral("*A");
    return pattern + QStringLiteral("*C");
}

void manyStarsAgainstLongText(benchmark::State &state)
{
    const WildcardPattern pattern(manyStarsPattern());
    const QString text = QString(999, QLatin1Char('A')) + QLatin1Char('B');
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.matches(text));
}
BENCHMARK(manyStarsAgainstLongText)->Unit(benchmark::kMicrosecond);

// One long piece that almost fits everywhere: the worst case for placing a piece.
void longPieceAgainstLongText(benchmark::State &state)
{
    const WildcardPattern pattern(QString(QLatin1Char('*') + QString(499, QLatin1Char('A')) + QStringLiteral("B*")));
    const QString text(1000, QLatin1Char('A'));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.matches(text));
}
BENCHMARK(longPieceAgainstLongText)->Unit(benchmark::kMicrosecond);

void compileManyStarsPattern(benchmark::State &state)
{
    const QString text = manyStarsPattern();
    for (auto _ : state)
        benchmark::DoNotOptimize(WildcardPattern(text).isValid());
}
BENCHMARK(compileManyStarsPattern)->Unit(benchmark::kMicrosecond);

// What a search does for every drawing: a word against an ordinary description.
void typicalDescription(benchmark::State &state)
{
    const WildcardPattern pattern(QStringLiteral("*DOOR*"));
    const QString text = QStringLiteral("INTERNAL DOUBLE DOOR WITH GLAZING BAR, 1800 X 2100, FIRE RATED");
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.matches(text));
}
BENCHMARK(typicalDescription);

} // namespace

BENCHMARK_MAIN();

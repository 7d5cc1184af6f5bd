// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/blocksettings.h"

#include <QTest>

// The three block-setting switches, one on at a time, so that a switch sent, written, shown or read
// as another shows: columns "scale", "explode" and "xrefAttach", one row each.
inline void addOneSwitchAtATimeRows()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("explode");
    QTest::addColumn<int>("xrefAttach");
    QTest::newRow("Use Dimscale") << 1 << 0 << 0;
    QTest::newRow("Explode on Insert") << 0 << 1 << 0;
    QTest::newRow("Xref Drawing") << 0 << 0 << 1;
}

// `settings` with the current row's switches.
inline void setSwitchesOfTheRow(BlockSettings &settings)
{
    QFETCH(int, scale);
    QFETCH(int, explode);
    QFETCH(int, xrefAttach);
    settings.scale = qint16(scale);
    settings.explode = qint16(explode);
    settings.xrefAttach = qint16(xrefAttach);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>
#include <QObject>

// A window's control, found by the object name the window gave it (widgets/controlnames.h); null when the
// window has none of that name and type.
template <typename T>
T *controlIn(const QObject *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

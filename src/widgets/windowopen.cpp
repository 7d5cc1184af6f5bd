// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowopen.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

bool isWindowOpen(const QString &name)
{
    const QString wanted = name.trimmed();
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&wanted](const QWidget *window) {
        return window->objectName() == wanted && (window->isVisible() || window->isMinimized());
    });
}

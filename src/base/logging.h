// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// One logging category per module, for the failures the program deliberately keeps from the user (a
// side file or the window position that could not be written, a host call that was skipped, a drawing
// without a usable preview). Warnings show by default; QT_LOGGING_RULES="tessarin.*.debug=true" shows
// the rest.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // tessarin.platform: files and the desktop
Q_DECLARE_LOGGING_CATEGORY(lcHost)     // tessarin.host: calls to the CAD host
Q_DECLARE_LOGGING_CATEGORY(lcPreview)  // tessarin.preview: previews read out of drawings
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // tessarin.settings: side files and the window position
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)  // tessarin.catalog: web catalog runs

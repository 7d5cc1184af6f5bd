// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "tessarin.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHost, "tessarin.host", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPreview, "tessarin.preview", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "tessarin.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCatalog, "tessarin.catalog", QtWarningMsg)

// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "host/hostapplication.h"
#include "host/hostversion.h"

#include <QDir>

std::optional<double> runStartup(const StartupSteps &steps)
{
    const QString versionFile = QDir(steps.programFolder).filePath(QLatin1String(kVersionFileName));
    const HostVersionRead read = readHostVersion(versionFile);
    if (!read.version) {
        steps.showVersionFileProblem(read.errorText);
        return std::nullopt;
    }
    if (steps.closePreviousInstance)
        steps.closePreviousInstance();
    if (!steps.hostOptional && !steps.connector->connect(hostIdentifier(*read.version))) {
        steps.showHostNotRunning(
            QStringLiteral("Start AutoCAD version %1 and try again.").arg(hostVersionText(*read.version)));
        return std::nullopt;
    }
    return read.version;
}

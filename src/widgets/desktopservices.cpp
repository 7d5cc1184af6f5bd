// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopservices.h"

#include <QDesktopServices>
#include <QFileDialog>

QString SystemDesktopServices::chooseFolder(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, QString(), startFolder, QFileDialog::ShowDirsOnly);
}

QString SystemDesktopServices::chooseDrawingPath(QWidget *parent, const QString &title, const QString &initialPath)
{
    return QFileDialog::getSaveFileName(parent, title, initialPath, QStringLiteral("AutoCAD Drawing (*.dwg)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool SystemDesktopServices::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The desktop services the main window hands the user over to: the folder browser and the shell's
// "Open". Behind an interface so that tests replace them. User-interface thread.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    // The folder the user chose, or empty text when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &startFolder) = 0;
    // The save-file dialog for a new drawing path; empty text when cancelled. The name is taken as
    // typed (no extension added), the folder must exist, and no question is asked about replacing.
    virtual QString chooseDrawingPath(QWidget *parent, const QString &title, const QString &initialPath) = 0;
    // Shows a folder, file or web page with the desktop's default program; false when none took it.
    virtual bool open(const QUrl &url) = 0;
};

class SystemDesktopServices : public DesktopServices
{
public:
    QString chooseFolder(QWidget *parent, const QString &startFolder) override;
    QString chooseDrawingPath(QWidget *parent, const QString &title, const QString &initialPath) override;
    bool open(const QUrl &url) override;
};

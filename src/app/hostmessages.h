#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The fixed message boxes of start-up and of every feature that connects to the host, with their
// texts, titles, icons and buttons, always on top; the caller shows them with exec().

// "Start AutoCAD and try again.", OK, stop icon, titled "AutoCAD is not running!"
std::unique_ptr<QMessageBox> hostNotRunningBox(QWidget *parent = nullptr);
// Start-up's own: `text` is "Start AutoCAD version <v> and try again."
std::unique_ptr<QMessageBox> startupHostNotRunningBox(const QString &text);
// "Can't find AutoCAD Version!" or the message naming an unusable version file: OK, no icon, "Tessarin".
std::unique_ptr<QMessageBox> versionFileProblemBox(const QString &text);

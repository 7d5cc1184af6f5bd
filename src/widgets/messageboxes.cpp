// SPDX-License-Identifier: GPL-3.0-or-later
#include "messageboxes.h"

#include "base/programidentity.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace messageboxes {

namespace {

std::unique_ptr<QMessageBox> box(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *owner)
{
    auto message = std::make_unique<QMessageBox>(icon, title, QString(), QMessageBox::Ok, owner);
    // Names, paths and descriptions come from a shared library: never read as markup, which could
    // load images (a FIFO named in <img> hangs the window) or links.
    message->setTextFormat(Qt::PlainText);
    message->setText(text);
    message->setWindowFlag(Qt::WindowStaysOnTopHint);
    return message;
}

const QString kHostNotRunningTitle = QStringLiteral("AutoCAD is not running!");

} // namespace

std::unique_ptr<QMessageBox> hostNotRunning(QWidget *owner)
{
    return box(QMessageBox::Critical, kHostNotRunningTitle, QStringLiteral("Start AutoCAD and try again."), owner);
}

std::unique_ptr<QMessageBox> startupHostNotRunning(const QString &text)
{
    return box(QMessageBox::Critical, kHostNotRunningTitle, text, nullptr);
}

std::unique_ptr<QMessageBox> versionFileProblem(const QString &text)
{
    return box(QMessageBox::NoIcon, kApplicationTitle.toString(), text, nullptr);
}

std::unique_ptr<QMessageBox> pleaseCompleteCommand(QWidget *owner)
{
    return box(QMessageBox::NoIcon, kApplicationTitle.toString(),
               QStringLiteral("Please complete the current command."), owner);
}

std::unique_ptr<QMessageBox> invalidFilename(QWidget *owner, const QString &path)
{
    return box(QMessageBox::Warning, QStringLiteral("Tessarin - Invalid Filename!"),
               path + QStringLiteral(" already exists."), owner);
}

std::unique_ptr<QMessageBox> authenticationFailure(QWidget *owner, const QString &text)
{
    return box(QMessageBox::Warning, QStringLiteral("Authentification Failure"), text, owner);
}

std::unique_ptr<QMessageBox> notice(QWidget *owner, const QString &text)
{
    return box(QMessageBox::NoIcon, kApplicationTitle.toString(), text, owner);
}

std::unique_ptr<QMessageBox> problem(QWidget *owner, const QString &text)
{
    return box(QMessageBox::Warning, kApplicationTitle.toString(), text, owner);
}

std::unique_ptr<QMessageBox> changedElsewhere(QWidget *owner, const QString &sideFile, const QStringList &differences)
{
    const QString weighed = differences.isEmpty() ? QString() : differences.join(u'\n') + QStringLiteral("\n\n");
    auto message = box(QMessageBox::Question, kApplicationTitle.toString(),
                       QStringLiteral("%1 was changed by someone else after it was shown here.\n\n%2"
                                      "Keep their settings, or write yours over them?")
                           .arg(sideFile, weighed),
                       owner);
    message->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    message->button(QMessageBox::Yes)->setText(QStringLiteral("Write Mine"));
    message->button(QMessageBox::No)->setText(QStringLiteral("Keep Theirs"));
    message->setDefaultButton(QMessageBox::No);
    message->setEscapeButton(QMessageBox::No);
    return message;
}

} // namespace messageboxes

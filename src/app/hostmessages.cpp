#include "hostmessages.h"

#include "app/hostconnect.h"

#include <QMessageBox>

namespace {

std::unique_ptr<QMessageBox> box(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    auto message = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, parent);
    message->setWindowFlag(Qt::WindowStaysOnTopHint);
    return message;
}

} // namespace

std::unique_ptr<QMessageBox> hostNotRunningBox(QWidget *parent)
{
    return box(QMessageBox::Critical, QStringLiteral("AutoCAD is not running!"),
               QStringLiteral("Start AutoCAD and try again."), parent);
}

std::unique_ptr<QMessageBox> startupHostNotRunningBox(const QString &text)
{
    return box(QMessageBox::Critical, QStringLiteral("AutoCAD is not running!"), text, nullptr);
}

std::unique_ptr<QMessageBox> versionFileProblemBox(const QString &text)
{
    return box(QMessageBox::NoIcon, kApplicationTitle.toString(), text, nullptr);
}

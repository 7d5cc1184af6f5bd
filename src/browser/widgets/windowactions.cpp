// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowactions.h"

#include "widgets/controlnames.h"
#include "widgets/toolpictures.h"

#include <QAction>
#include <QSignalBlocker>
#include <QWidget>

namespace {

QAction *makeAction(QWidget *window, const char *name, const QString &text)
{
    auto *action = new QAction(text, window);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    return action;
}

QAction *makePictureAction(QWidget *window, const char *name, const QString &text, toolpictures::Picture picture)
{
    QAction *action = makeAction(window, name, text);
    action->setIcon(toolpictures::icon(picture));
    return action;
}

} // namespace

using toolpictures::Picture;

WindowActions::WindowActions(QWidget *window)
    : QObject(window)
    , refresh(makePictureAction(window, controlname::mainwindow::refreshAction, QStringLiteral("Refresh"),
                                Picture::Refresh))
    , search(
          makePictureAction(window, controlname::mainwindow::searchAction, QStringLiteral("Search"), Picture::Search))
    , rollUp(makeAction(window, controlname::mainwindow::rollUpAction, QStringLiteral("Roll Up")))
    , escape(makeAction(window, controlname::mainwindow::escapeAction, QStringLiteral("Escape")))
    , unlock(makePictureAction(window, controlname::mainwindow::lockAction,
                               QStringLiteral("Lock/Unlock Block Settings"), Picture::Locked))
    , help(makePictureAction(window, controlname::mainwindow::helpAction, QStringLiteral("Help"), Picture::Help))
    , information(makePictureAction(window, controlname::mainwindow::informationAction, QStringLiteral("Information"),
                                    Picture::Info))
    , insert(makeAction(window, controlname::mainwindow::insertAction, QStringLiteral("Insert")))
{
    refresh->setShortcut(Qt::Key_F5);
    search->setShortcut(QKeySequence::Find);
    rollUp->setCheckable(true);
    escape->setShortcut(Qt::Key_Escape);
    unlock->setCheckable(true);
    insert->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    insert->setShortcutContext(Qt::WidgetShortcut);
    window->addActions({refresh, search, escape});
}

void WindowActions::showLocked(bool locked)
{
    const QSignalBlocker blocker(unlock);
    unlock->setChecked(!locked);
    unlock->setIcon(toolpictures::icon(locked ? Picture::Locked : Picture::Unlocked));
}

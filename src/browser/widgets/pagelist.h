// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

// The names of the page's drawings. Five rows fill it whatever the desktop's font and style
// make of a row; dragging an entry asks the window for a drag of that drawing. It only shows; which
// drawing a row stands for is the page model's to say. User-interface thread.
class PageList : public QListWidget
{
    Q_OBJECT

public:
    explicit PageList(QWidget *parent = nullptr);

    // Shows the page's names, one a row, without announcing a selection.
    void showNames(const QStringList &names);
    // What a double-click does, the list's tooltip. An entry whose name the list cuts short shows the
    // whole name in its own tooltip, with this below it.
    void setActionTip(const QString &tip);

Q_SIGNALS:
    void dragStarted(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void showWholeNamesCutShort();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;

// What the first press of a double-click aimed at. A list or a page refreshed between the two clicks
// (a drawing deleted from outside) slides another entry into the place clicked; the double-click acts
// on what the press found there, by identity, never on what stands there now.
class ClickAim
{
public:
    // A press at `place` (a row, a preview's slot; -1 for none) found `target` there (empty: nothing).
    void aim(int place, QString target);
    // The target a double-click at `place` acts on, once: what the press there found. Nothing when the
    // last press was elsewhere, and then the double-click counts as a press of its own.
    std::optional<QString> takeFor(int place);

private:
    int m_place = -1;
    QString m_target;
};

// A ClickAim over an item view: a press aims at the row's target as `targetAt` names it at that moment,
// and a double-click on that row reports it, in place of the view's own double-click (which names the
// row's item as it is now). User-interface thread.
class ItemViewClickAim : public QObject
{
    Q_OBJECT

public:
    using TargetAt = std::function<QString(int row)>;
    ItemViewClickAim(QAbstractItemView *view, TargetAt targetAt);

Q_SIGNALS:
    // Empty `target`: the press found no entry there, or its entry had nothing to act on.
    void doubleClicked(const QString &target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    QObject *m_viewport; // compared, never called: it outlives the view's own destructor
    TargetAt m_targetAt;
    ClickAim m_aim;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/blocksettingsedit.h"

#include <QObject>

#include <optional>

class CurrentBlockSettings;
class DrawingPageModel;
class SettingsPanel;

// Binds the settings panel to the page's selected drawing, as SettingsPanel is bound to its fields:
// a selected drawing's settings fill it, a new page empties it, and an edit the panel says has ended
// is saved to the drawing the panel shows. Before anything changes the selection, an edit in progress
// is ended there and then (SettingsPanel::finishEdit), not by moving the focus away.
//
// What the save cannot do is said once the change of focus that ended the edit is over: an edit that
// cannot be saved leaves the side file as it was and saveRefused says why, once for the same edit,
// while what the drafter typed stays in the panel until the drafter leaves the drawing (to be mended,
// or copied elsewhere); a side file another seat changed since the panel read it is left alone until
// the drafter answers changedElsewhere through settleChange.
//
// On a page of a remembered listing (browser/drawingpagemodel.h) the side files are not known: the
// selection's settings wait for the listing the follower is making, rather than list the folder a
// second time on this thread (on a share, as long as the listing itself). User-interface thread.
class SettingsPanelBinding : public QObject
{
    Q_OBJECT

public:
    SettingsPanelBinding(DrawingPageModel &pages, SettingsPanel &panel, CurrentBlockSettings &current,
                         QObject *parent = nullptr);

    bool editing() const;
    // Shows again the settings of the drawing shown, when another seat changed them (and no edit is
    // in progress); or the selection's, held back while the page stood on a remembered listing.
    void showChangesElsewhere();

    // The drafter's answer to changedElsewhere: write the edit over the other seat's settings, or keep
    // theirs. The panel then shows what the file holds, if it still shows that drawing.
    void settleChange(bool writeMine);

    // The library folder the drafter opened, above or at the folder shown: side files are written by
    // way of it, every folder between opened without following a link (platform/atomicfile.h). The
    // folder shown is its own root until one is given.
    void setWriteRoot(const QString &root) { m_writeRoot = root; }

Q_SIGNALS:
    void saveRefused(const QString &why);
    // The selected drawing's side file is there but cannot be read: the panel shows nothing of it.
    void storedSettingsUnreadable(const QString &why);
    // `differences`: a line for each setting theirs and the drafter's hold differently, both values.
    void changedElsewhere(const QString &sideFile, const QStringList &differences);

private:
    void showSelection();
    void saveEdit(const BlockSettings &mine);
    void showStoredSettings(const QString &drawing);

    QString writeRoot() const;

    DrawingPageModel &m_pages;
    SettingsPanel &m_panel;
    QString m_writeRoot;
    CurrentBlockSettings &m_current;
    BlockSettingsEdit m_shown;
    // An edit held back from a side file another seat changed, until the drafter decides.
    struct HeldEdit
    {
        BlockSettingsEdit edit;
        BlockSettings mine;
    };
    std::optional<HeldEdit> m_held;
    // The drafter's edit of the drawing shown that was last refused: kept in the panel, told once.
    std::optional<BlockSettings> m_refused;
    // A drawing was selected on a page of a remembered listing: its settings wait for the listing.
    bool m_awaitingListing = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingspanelbinding.h"

#include "browser/drawingpagemodel.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "settings/currentblocksettings.h"
#include "settings/widgets/settingspanel.h"

SettingsPanelBinding::SettingsPanelBinding(DrawingPageModel &pages, SettingsPanel &panel, CurrentBlockSettings &current,
                                           QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_panel(panel)
    , m_current(current)
{
    // The edit ends, and is saved to its own drawing, while the old selection still holds.
    connect(&m_pages, &DrawingPageModel::aboutToChange, &m_panel, &SettingsPanel::finishEdit);
    connect(&m_pages, &DrawingPageModel::pageChanged, this, [this] {
        m_shown = {};
        m_awaitingListing = false;
        m_panel.clear();
    });
    connect(&m_pages, &DrawingPageModel::selectionChanged, this, &SettingsPanelBinding::showSelection);
    connect(&m_panel, &SettingsPanel::editFinished, this,
            [this](SettingsPanel::Field, const BlockSettings &settings) { saveEdit(settings); });
}

bool SettingsPanelBinding::editing() const
{
    return m_panel.editing();
}

void SettingsPanelBinding::showChangesElsewhere()
{
    if (m_awaitingListing) {
        if (!m_pages.isRemembered())
            showSelection();
        return;
    }
    if (!editing() && !m_shown.drawing().isEmpty() && m_shown.changedElsewhere())
        showStoredSettings(m_shown.drawing());
}

void SettingsPanelBinding::showSelection()
{
    showStoredSettings(m_pages.selectedDrawing());
}

QString SettingsPanelBinding::writeRoot() const
{
    return m_writeRoot.isEmpty() ? m_pages.folder() : m_writeRoot;
}

void SettingsPanelBinding::saveEdit(const BlockSettings &mine)
{
    if (m_shown.drawing().isEmpty() || m_shown.drawing() != m_pages.selectedDrawing())
        return;
    const WriteRoot below(writeRoot());
    const BlockSettingsEdit::SaveResult saved = m_shown.save(mine);
    // The edit ended with a change of focus, which a message box must not interrupt.
    switch (saved.outcome) {
    case BlockSettingsEdit::Outcome::Saved:
        return;
    case BlockSettingsEdit::Outcome::Unchanged:
        // Only looked at: what another seat wrote meanwhile is shown.
        showChangesElsewhere();
        return;
    case BlockSettingsEdit::Outcome::ChangedElsewhere:
        m_held = HeldEdit{m_shown, mine};
        QMetaObject::invokeMethod(
            this,
            [this, sideFile = files::nativePath(m_shown.sideFile()),
             differences = blockSettingsDifferences(saved.theirs, mine)] {
                Q_EMIT changedElsewhere(sideFile, differences);
            },
            Qt::QueuedConnection);
        return;
    case BlockSettingsEdit::Outcome::NotSaved:
        // Leaving the next field, or the drawing, tries the same edit again: it is told once.
        if (m_refused == mine)
            return;
        m_refused = mine;
        QMetaObject::invokeMethod(
            this, [this, why = saved.why] { Q_EMIT saveRefused(why); }, Qt::QueuedConnection);
        return;
    }
}

void SettingsPanelBinding::settleChange(bool writeMine)
{
    if (!m_held)
        return;
    HeldEdit held = *std::exchange(m_held, std::nullopt);
    const WriteRoot below(writeRoot());
    const QString why = writeMine ? held.edit.save(held.mine, true).why : QString();
    if (held.edit.drawing() == m_shown.drawing())
        showStoredSettings(held.edit.drawing());
    if (!why.isEmpty())
        Q_EMIT saveRefused(why);
}

void SettingsPanelBinding::showStoredSettings(const QString &drawing)
{
    m_refused.reset();
    m_awaitingListing = !drawing.isEmpty() && m_pages.isRemembered();
    if (drawing.isEmpty() || m_awaitingListing) {
        m_shown = {};
        m_panel.clear();
        return;
    }
    const WriteRoot below(writeRoot()); // a missing side file is made here
    const Result<BlockSettingsEdit> begun = BlockSettingsEdit::begin(drawing, m_current, &m_pages.sideFiles());
    if (!begun) {
        // Never the defaults in place of settings that could not be read, nor an edit saved over them.
        m_shown = {};
        m_panel.clear();
        QMetaObject::invokeMethod(
            this, [this, why = begun.error()] { Q_EMIT storedSettingsUnreadable(why); }, Qt::QueuedConnection);
        return;
    }
    m_shown = *begun;
    m_panel.setSettings(m_shown.asRead());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class SimulatedHost;

// The stand-in host's window, for demos: titled with the host's caption, it shows the open
// documents, the user variables, every insertion made and the command line's history; "Pick point"
// answers a prompt that waits for the drafter, the line below the prompt takes what the drafter types
// (Enter sends it) and "Escape" cancels what waits. Drawings dropped on it are inserted by drop, as the CAD
// program does.
class HostSimWindow : public QWidget
{
    Q_OBJECT

public:
    HostSimWindow(SimulatedHost *host, const QString &hostIdentifier, const QString &socketPath,
                  QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();

    SimulatedHost *m_host;
    QListWidget *m_documents;
    QTableWidget *m_variables;
    QTableWidget *m_insertions;
    QListWidget *m_commands;
    QLabel *m_prompt;          // the command line's current prompt
    QPushButton *m_pickButton; // the drafter's pick, when a prompt waits for a point
    QLineEdit *m_typing;       // what the drafter types at the command line
    QPushButton *m_escapeButton;
};

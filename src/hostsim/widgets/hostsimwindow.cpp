// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostsimwindow.h"

#include "hostsim/simulatedhost.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace {

QTableWidget *makeTable(const QStringList &headers, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

void setRow(QTableWidget *table, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

} // namespace

HostSimWindow::HostSimWindow(SimulatedHost *host, const QString &hostIdentifier, const QString &socketPath,
                             QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_documents(new QListWidget(this))
    , m_variables(makeTable({tr("Variable"), tr("Type"), tr("Value")}, this))
    , m_insertions(makeTable({tr("Drawing"), tr("Block"), tr("Action"), tr("Layer"), tr("Colour"), tr("Scale")}, this))
    , m_commands(new QListWidget(this))
    , m_prompt(new QLabel(this))
    , m_pickButton(new QPushButton(tr("Pick point"), this))
    , m_typing(new QLineEdit(this))
    , m_escapeButton(new QPushButton(tr("Escape"), this))
{
    m_prompt->setTextFormat(Qt::PlainText);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Serving %1 on %2").arg(hostIdentifier, socketPath), this), 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Open documents"), this), 1, 0);
    layout->addWidget(new QLabel(tr("User variables"), this), 1, 1);
    layout->addWidget(m_documents, 2, 0);
    layout->addWidget(m_variables, 2, 1);
    layout->addWidget(new QLabel(tr("Insertions carried out"), this), 3, 0, 1, 2);
    layout->addWidget(m_insertions, 4, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Command line"), this), 5, 0, 1, 2);
    layout->addWidget(m_commands, 6, 0, 1, 2);
    layout->addWidget(m_prompt, 7, 0);
    layout->addWidget(m_pickButton, 7, 1, Qt::AlignRight);
    layout->addWidget(m_typing, 8, 0);
    layout->addWidget(m_escapeButton, 8, 1, Qt::AlignRight);
    resize(760, 600);
    connect(m_pickButton, &QPushButton::clicked, m_host, &SimulatedHost::pickPoint);
    connect(m_escapeButton, &QPushButton::clicked, m_host, &SimulatedHost::cancelByDrafter);
    connect(m_typing, &QLineEdit::returnPressed, this, [this] {
        const QString line = m_typing->text();
        m_typing->clear();
        m_host->typeByDrafter(line);
    });
    setAcceptDrops(true);
    connect(m_host, &SimulatedHost::changed, this, &HostSimWindow::refresh);
    refresh();
}

namespace {

// The drawings among the files of a drag.
QStringList droppedDrawings(const QMimeData *data)
{
    QStringList drawings;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
            drawings << url.toLocalFile();
    }
    return drawings;
}

} // namespace

void HostSimWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedDrawings(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void HostSimWindow::dropEvent(QDropEvent *event)
{
    for (const QString &drawing : droppedDrawings(event->mimeData()))
        m_host->insertByDrop(drawing);
    event->acceptProposedAction();
}

void HostSimWindow::refresh()
{
    setWindowTitle(m_host->caption());

    m_documents->clear();
    m_documents->addItems(m_host->documents());

    const auto variables = m_host->userVariables();
    m_variables->setRowCount(int(variables.size()));
    for (int row = 0; row < variables.size(); ++row) {
        const HostValue &value = variables[row].second;
        const QString type = std::holds_alternative<QString>(value) ? tr("text")
            : std::holds_alternative<double>(value)                 ? tr("real")
                                                                    : tr("int16");
        setRow(m_variables, row, {variables[row].first, type, hostValueText(value)});
    }

    const auto &insertions = m_host->insertions();
    m_insertions->setRowCount(int(insertions.size()));
    for (int i = 0; i < insertions.size(); ++i) {
        const SimulatedHost::Insertion &insertion = insertions[i];
        setRow(m_insertions, i,
               {insertion.drawingPath, insertion.block, insertion.action, insertion.layer, insertion.colour,
                insertion.scale});
    }
    m_insertions->resizeColumnsToContents();

    m_commands->clear();
    m_commands->addItems(m_host->commandLog());
    m_commands->scrollToBottom();
    m_prompt->setText(m_host->prompt());
    m_pickButton->setEnabled(m_host->waitingForPoint());
}

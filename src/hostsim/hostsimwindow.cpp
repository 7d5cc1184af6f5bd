#include "hostsimwindow.h"

#include "hostsim/simulatedhost.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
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
    , m_insertions(
          makeTable({tr("Drawing"), tr("Action"), tr("Command"), tr("Layer"), tr("Colour"), tr("Scale")}, this))
    , m_commands(new QListWidget(this))
{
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
    resize(760, 560);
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

    const auto &variables = m_host->variables();
    m_variables->setRowCount(int(variables.size()));
    int row = 0;
    for (auto it = variables.begin(); it != variables.end(); ++it, ++row) {
        const bool text = std::holds_alternative<QString>(it.value());
        setRow(m_variables, row, {it.key(), text ? tr("text") : tr("int16"), hostValueText(it.value())});
    }

    const auto &insertions = m_host->insertions();
    m_insertions->setRowCount(int(insertions.size()));
    for (int i = 0; i < insertions.size(); ++i) {
        const SimulatedHost::Insertion &insertion = insertions[i];
        setRow(m_insertions, i,
               {insertion.drawingPath, insertion.action, insertion.command, insertion.layer, insertion.colour,
                insertion.scale});
    }
    m_insertions->resizeColumnsToContents();

    m_commands->clear();
    m_commands->addItems(m_host->commandLog());
    m_commands->scrollToBottom();
}

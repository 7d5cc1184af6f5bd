// SPDX-License-Identifier: GPL-3.0-or-later
#include "webcatalogdialog.h"

#include "catalog/catalogfolder.h"
#include "catalog/catalogjob.h"
#include "catalog/widgets/idropwarning.h"
#include "platform/files.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/desktopservices.h"
#include "widgets/messageboxes.h"
#include "widgets/secondarywindow.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include <cmath>

// A list of check boxes that can scroll further sideways than its entries need, like a Windows list
// box given a horizontal extent.
class CheckBoxList : public QListWidget
{
public:
    using QListWidget::QListWidget;

    void setHorizontalExtent(int pixels)
    {
        m_extent = pixels;
        updateGeometries();
    }
    int horizontalExtent() const { return m_extent; }

protected:
    void updateGeometries() override
    {
        QListWidget::updateGeometries();
        const int beyondView = m_extent - viewport()->width();
        if (beyondView > horizontalScrollBar()->maximum())
            horizontalScrollBar()->setRange(0, beyondView);
    }

private:
    int m_extent = 0;
};

namespace {

// Files named in the message about a run's unwritten files; the count of the rest follows.
constexpr int kUnwrittenFilesNamed = 15;

} // namespace

WebCatalogDialog *WebCatalogDialog::open(const WebCatalogContext &context, QWidget *opener)
{
    auto *dialog = new WebCatalogDialog(context);
    openOver(dialog, opener);
    return dialog;
}

WebCatalogDialog::WebCatalogDialog(const WebCatalogContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_job(new CatalogJob(this))
{
    setObjectName(QLatin1String(controlname::webcatalog::webCatalogDialog));
    setWindowTitle(QStringLiteral("Create Web Catalog"));
    useLayoutFont(this);
    setFixedSize(twipsToPixels(10170), twipsToPixels(3645));

    m_drawingList = new CheckBoxList(this);
    m_drawingList->setObjectName(QLatin1String(controlname::webcatalog::drawingList));
    m_drawingList->setGeometry(twipsRect(120, 240, 7320, 2085));
    m_drawingList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_createButton = placeButton(this, controlname::webcatalog::createButton, QStringLiteral("Create Web Catalog"),
                                 twipsRect(7700, 3120, 2175, 400));
    m_createButton->setDefault(true);
    m_checkAllButton = placeButton(this, controlname::webcatalog::checkAllButton, QStringLiteral("Check All"),
                                   twipsRect(240, 3120, 1695, 400));
    m_uncheckAllButton = placeButton(this, controlname::webcatalog::uncheckAllButton, QStringLiteral("Uncheck All"),
                                     twipsRect(2040, 3120, 1695, 400));
    m_titleBox = new QLineEdit(this);
    m_titleBox->setObjectName(QLatin1String(controlname::webcatalog::titleField));
    m_titleBox->setGeometry(twipsRect(1200, 2640, 6255, 300));
    m_titleBox->setToolTip(QStringLiteral("The page's title. What you type goes into the page as typed, HTML "
                                          "included: type only text you trust. The folder's path, as filled in, "
                                          "is shown as plain text."));
    m_countLabel = placeLabel(this, controlname::webcatalog::countLabel, {}, twipsRect(120, 2320, 7335, 255));
    m_nameLabel = placeLabel(this, controlname::webcatalog::nameLabel, {}, twipsRect(7515, 1620, 2535, 255));
    m_descriptionLabel
        = placeLabel(this, controlname::webcatalog::descriptionLabel, {}, twipsRect(7515, 1920, 2535, 735));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_idropBox = new QCheckBox(QStringLiteral("Enable iDrop Technology"), this);
    m_idropBox->setObjectName(QLatin1String(controlname::webcatalog::idropBox));
    m_idropBox->setGeometry(twipsRect(7560, 2640, 2535, 375));
    fitCaption(m_idropBox);
    placeLabel(this, controlname::webcatalog::drawingListLabel, QStringLiteral("Current Folder Drawing List:"),
               twipsRect(120, 30, 3495, 255));
    placeLabel(this, controlname::webcatalog::titleLabel, QStringLiteral("Catalog Title:"),
               twipsRect(120, 2700, 3495, 255));
    m_previewPicture = placeLabel(this, controlname::webcatalog::previewPicture, {}, twipsRect(7515, 240, 2535, 1300));
    m_previewPicture->setAlignment(Qt::AlignCenter);

    setTabOrder(m_drawingList, m_createButton);
    setTabOrder(m_createButton, m_checkAllButton);
    setTabOrder(m_checkAllButton, m_uncheckAllButton);
    setTabOrder(m_uncheckAllButton, m_titleBox);
    setTabOrder(m_titleBox, m_idropBox);

    connect(m_drawingList, &QListWidget::itemChanged, this, &WebCatalogDialog::updateCounts);
    // A mark changed while the run goes on is the run's to read as it comes to that entry.
    connect(m_drawingList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_job->setChecked(m_drawingList->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_job, &CatalogJob::entryShown, this, &WebCatalogDialog::showEntry);
    connect(m_job, &CatalogJob::pictureShown, this, &WebCatalogDialog::showPicture);
    connect(m_job, &CatalogJob::nameShown, this, [this](const QString &name) { m_nameLabel->setText(name); });
    connect(m_job, &CatalogJob::descriptionShown, this,
            [this](const QString &description) { m_descriptionLabel->setText(description); });
    connect(m_job, &CatalogJob::finished, this, &WebCatalogDialog::finishCatalog);
    connect(m_createButton, &QPushButton::clicked, this, &WebCatalogDialog::writeCatalogPage);
    connect(m_checkAllButton, &QPushButton::clicked, this, [this] { setAllChecked(m_drawingList, true); });
    connect(m_uncheckAllButton, &QPushButton::clicked, this, [this] { setAllChecked(m_drawingList, false); });
    connect(m_idropBox, &QCheckBox::clicked, this, &WebCatalogDialog::idropBoxClicked);

    // Every opening starts from the folder as it is now: all its drawings checked, its path as title.
    m_drawingList->clear();
    listMatches(QStringLiteral("*.dwg"), m_drawingList, m_context.folder);
    m_titleBox->setText(files::nativePath(m_context.folder));
    m_countLabel->setText(QStringLiteral("%1 drawing(s) found.").arg(m_drawingList->count()));
    setAllChecked(m_drawingList, true);
}

WebCatalogDialog::~WebCatalogDialog() = default;

void WebCatalogDialog::listMatches(const QString &pattern, QListWidget *list, const QString &folder)
{
    const catalog::FolderEntries found = catalog::findMatchingEntries(folder, pattern);
    const QSignalBlocker quiet(list);
    for (const QString &path : found.paths) {
        auto *item = new QListWidgetItem(files::nativePath(path));
        item->setData(Qt::UserRole, path);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
    }
    // Once for the lot: the same extent as after every entry, without measuring the list again each time.
    if (list == m_drawingList)
        fitListExtent();
    if (!found.errorText.isEmpty())
        messageboxes::notice(this, found.errorText)->exec();
}

int WebCatalogDialog::horizontalExtentPixels(int widestTwips)
{
    return static_cast<int>(std::lround(widestTwips / 14.5));
}

void WebCatalogDialog::fitListExtent()
{
    const QFontMetrics metrics(m_drawingList->font());
    int widestPixels = 0;
    for (int row = 0; row < m_drawingList->count(); ++row)
        widestPixels = std::max(widestPixels, metrics.horizontalAdvance(m_drawingList->item(row)->text()));
    m_drawingList->setHorizontalExtent(horizontalExtentPixels(widestPixels * kTwipsPerPixel));
}

void WebCatalogDialog::setAllChecked(QListWidget *list, bool checked)
{
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void WebCatalogDialog::updateCounts()
{
    int checked = 0;
    for (int row = 0; row < m_drawingList->count(); ++row)
        checked += m_drawingList->item(row)->checkState() == Qt::Checked ? 1 : 0;
    m_countLabel->setText(
        QStringLiteral("%1 Selected of %2 drawing(s) found.").arg(checked).arg(m_drawingList->count()));
}

void WebCatalogDialog::idropBoxClicked(bool checked)
{
    if (checked)
        IDropWarning::openOver(this);
}

bool WebCatalogDialog::isRunning() const
{
    return m_job->isRunning();
}

void WebCatalogDialog::writeCatalogPage()
{
    if (isRunning())
        return;
    m_createButton->setEnabled(false);
    m_idropBox->setEnabled(false); // the warning must not open over a run
    // The folder's path as filled in is escaped; a title the user typed goes in as typed.
    const QString filledIn = files::nativePath(m_context.folder);
    const QString title = m_titleBox->text() == filledIn ? catalog::folderTitle(filledIn) : m_titleBox->text();
    CatalogJob::Request request{m_context.folder, title, {}, {}, m_idropBox->isChecked()};
    for (int row = 0; row < m_drawingList->count(); ++row) {
        request.entries << m_drawingList->item(row)->data(Qt::UserRole).toString();
        request.checked << (m_drawingList->item(row)->checkState() == Qt::Checked);
    }
    m_job->start(request);
}

void WebCatalogDialog::finishCatalog(const catalog::CatalogResult &result)
{
    m_result = result;
    m_pageShown
        = m_result.pageWritten && m_context.desktop && m_context.desktop->open(QUrl::fromLocalFile(m_result.pagePath));
    if (m_context.rollup)
        m_context.rollup();
    reportUnwrittenFiles();
    Q_EMIT catalogWritten(m_result);
    close();
}

void WebCatalogDialog::reportUnwrittenFiles()
{
    const auto named = [](const QStringList &files) {
        QString text = QStringList(files.mid(0, kUnwrittenFilesNamed)).join(u'\n');
        if (files.size() > kUnwrittenFilesNamed)
            text += QStringLiteral("\nand %1 more.").arg(files.size() - kUnwrittenFilesNamed);
        return text;
    };
    QStringList paragraphs;
    if (!m_result.unwrittenFiles.isEmpty()) {
        paragraphs << (m_result.pageWritten
                           ? QStringLiteral("The web catalog was created, but these files could not be written:")
                           : QStringLiteral("The web catalog page could not be written. These files were not written:"))
                   << named(m_result.unwrittenFiles);
    }
    if (!m_result.skippedDrawings.isEmpty()) {
        paragraphs << QStringLiteral("These drawings were left out: %1.").arg(catalog::linkedOutsideReason())
                   << named(m_result.skippedDrawings);
    }
    if (m_result.pageWritten && m_context.desktop && !m_pageShown) {
        paragraphs << QStringLiteral("No web browser could be opened to show the web catalog. It is here:\n%1")
                          .arg(files::nativePath(m_result.pagePath));
    }
    if (!paragraphs.isEmpty())
        messageboxes::problem(this, paragraphs.join(u"\n\n"))->exec();
}

void WebCatalogDialog::closeEvent(QCloseEvent *event)
{
    if (isRunning())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void WebCatalogDialog::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_createButton->isEnabled()) {
        m_createButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WebCatalogDialog::showEntry(int index)
{
    m_drawingList->setCurrentRow(index);
    m_drawingList->setFocus();
}

void WebCatalogDialog::showPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_previewPicture->clear();
        return;
    }
    m_previewPicture->setPixmap(
        QPixmap::fromImage(picture.scaled(m_previewPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

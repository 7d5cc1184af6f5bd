#include "webcatalogdialog.h"

#include "app/controlplacement.h"
#include "app/secondarywindow.h"
#include "browser/desktopservices.h"
#include "browser/twips.h"
#include "catalog/catalogfolder.h"
#include "catalog/idropwarning.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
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

void showMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Tessarin"), text, QMessageBox::Ok, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

WebCatalogDialog *WebCatalogDialog::Report(const WebCatalogContext &context, QWidget *opener)
{
    auto *dialog = new WebCatalogDialog(context);
    openOver(dialog, opener);
    return dialog;
}

WebCatalogDialog::WebCatalogDialog(const WebCatalogContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TessarinReports"));
    setWindowTitle(QStringLiteral("Create Web Catalog"));
    setFixedSize(twipsToPixels(10170), twipsToPixels(3645));

    m_listbox1 = new CheckBoxList(this);
    m_listbox1->setObjectName(QStringLiteral("Listbox1"));
    m_listbox1->setGeometry(twipsRect(120, 240, 7320, 2085));
    m_listbox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_commandButton1
        = placeButton(this, "CommandButton1", QStringLiteral("Create Web Catalog"), twipsRect(7700, 3120, 2175, 400));
    m_commandButton1->setDefault(true);
    m_commandButton2
        = placeButton(this, "CommandButton2", QStringLiteral("Check All"), twipsRect(240, 3120, 1695, 400));
    m_commandButton3
        = placeButton(this, "CommandButton3", QStringLiteral("Uncheck All"), twipsRect(2040, 3120, 1695, 400));
    m_textBox1 = new QLineEdit(this);
    m_textBox1->setObjectName(QStringLiteral("TextBox1"));
    m_textBox1->setGeometry(twipsRect(1200, 2640, 6255, 300));
    m_label1 = placeLabel(this, "Label1", {}, twipsRect(120, 2320, 7335, 255));
    m_label2 = placeLabel(this, "Label2", {}, twipsRect(7515, 1620, 2535, 255));
    m_label3 = placeLabel(this, "Label3", {}, twipsRect(7515, 1920, 2535, 735));
    m_label3->setWordWrap(true);
    m_label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_check1 = new QCheckBox(QStringLiteral("Enable iDrop Technology"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(twipsRect(7560, 2640, 2535, 375));
    placeLabel(this, "Label4", QStringLiteral("Current Folder Drawing List:"), twipsRect(120, 30, 3495, 255));
    placeLabel(this, "Label5", QStringLiteral("Catalog Title:"), twipsRect(120, 2700, 3495, 255));
    m_imgDwgPreview = placeLabel(this, "ImgDwgPreview", {}, twipsRect(7515, 240, 2535, 1300));
    m_imgDwgPreview->setAlignment(Qt::AlignCenter);

    setTabOrder(m_listbox1, m_commandButton1);
    setTabOrder(m_commandButton1, m_commandButton2);
    setTabOrder(m_commandButton2, m_commandButton3);
    setTabOrder(m_commandButton3, m_textBox1);
    setTabOrder(m_textBox1, m_check1);

    connect(m_listbox1, &QListWidget::itemChanged, this, &WebCatalogDialog::updateCounts);
    connect(m_commandButton1, &QPushButton::clicked, this, &WebCatalogDialog::WriteCatalogPage);
    connect(m_commandButton2, &QPushButton::clicked, this, [this] { SetAllChecked(m_listbox1, true); });
    connect(m_commandButton3, &QPushButton::clicked, this, [this] { SetAllChecked(m_listbox1, false); });
    connect(m_check1, &QCheckBox::clicked, this, &WebCatalogDialog::onIDropClicked);

    // Every opening starts from the folder as it is now: all its drawings checked, its path as title.
    m_listbox1->clear();
    FindFile(QStringLiteral("*.dwg"), m_listbox1, m_context.folder);
    m_textBox1->setText(QDir::toNativeSeparators(m_context.folder));
    m_label1->setText(QStringLiteral("%1 drawing(s) found.").arg(m_listbox1->count()));
    SetAllChecked(m_listbox1, true);
}

WebCatalogDialog::~WebCatalogDialog() = default;

void WebCatalogDialog::FindFile(const QString &Filespec, QListWidget *objList, const QString &strDir)
{
    const catalog::FolderEntries found = catalog::findMatchingEntries(strDir, Filespec);
    const QSignalBlocker quiet(objList);
    for (const QString &path : found.paths) {
        auto *item = new QListWidgetItem(path);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        objList->addItem(item);
    }
    // Once for the lot: the same extent as after every entry, without measuring the list again each time.
    if (objList == m_listbox1)
        FitListExtent();
    if (!found.errorText.isEmpty())
        showMessage(this, QMessageBox::NoIcon, found.errorText);
}

int WebCatalogDialog::horizontalExtentPixels(int widestTwips)
{
    return static_cast<int>(std::lround(widestTwips / 14.5));
}

void WebCatalogDialog::FitListExtent()
{
    const QFontMetrics metrics(m_listbox1->font());
    int widestPixels = 0;
    for (int row = 0; row < m_listbox1->count(); ++row)
        widestPixels = std::max(widestPixels, metrics.horizontalAdvance(m_listbox1->item(row)->text()));
    m_listbox1->setHorizontalExtent(horizontalExtentPixels(widestPixels * kTwipsPerPixel));
}

void WebCatalogDialog::SetAllChecked(QListWidget *list, bool checked)
{
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void WebCatalogDialog::updateCounts()
{
    int checked = 0;
    for (int row = 0; row < m_listbox1->count(); ++row)
        checked += m_listbox1->item(row)->checkState() == Qt::Checked ? 1 : 0;
    m_label1->setText(QStringLiteral("%1 Selected of %2 drawing(s) found.").arg(checked).arg(m_listbox1->count()));
}

void WebCatalogDialog::onIDropClicked(bool checked)
{
    if (checked)
        IDropWarning::openOver(this);
}

void WebCatalogDialog::WriteCatalogPage()
{
    if (m_running)
        return;
    m_running = true;
    m_commandButton1->setEnabled(false);
    m_check1->setEnabled(false); // the warning must not open over a run
    m_result = catalog::WriteCatalogPage(m_context.folder, m_textBox1->text(), *this);
    QCoreApplication::processEvents();
    if (m_result.pageWritten && m_context.desktop)
        m_context.desktop->open(QUrl::fromLocalFile(m_result.pagePath));
    if (m_context.rollup)
        m_context.rollup();
    reportUnwrittenFiles();
    Q_EMIT catalogWritten(m_result);
    m_running = false;
    close();
}

void WebCatalogDialog::reportUnwrittenFiles()
{
    const QStringList &files = m_result.unwrittenFiles;
    if (files.isEmpty())
        return;
    QString text = m_result.pageWritten
        ? QStringLiteral("The web catalog was created, but these files could not be written:")
        : QStringLiteral("The web catalog page could not be written. These files were not written:");
    text += u"\n\n" + QStringList(files.mid(0, kUnwrittenFilesNamed)).join(u'\n');
    if (files.size() > kUnwrittenFilesNamed)
        text += QStringLiteral("\nand %1 more.").arg(files.size() - kUnwrittenFilesNamed);
    showMessage(this, QMessageBox::Warning, text);
}

void WebCatalogDialog::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void WebCatalogDialog::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_commandButton1->isEnabled()) {
        m_commandButton1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

int WebCatalogDialog::entryCount() const
{
    return m_listbox1->count();
}

QString WebCatalogDialog::entry(int index) const
{
    return m_listbox1->item(index)->text();
}

bool WebCatalogDialog::isChecked(int index) const
{
    return m_listbox1->item(index)->checkState() == Qt::Checked;
}

bool WebCatalogDialog::idropEnabled() const
{
    return m_check1->isChecked();
}

void WebCatalogDialog::showEntry(int index)
{
    m_listbox1->setCurrentRow(index);
    m_listbox1->setFocus();
    QCoreApplication::processEvents();
    repaint();
}

void WebCatalogDialog::showPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_imgDwgPreview->clear();
        return;
    }
    m_imgDwgPreview->setPixmap(
        QPixmap::fromImage(picture.scaled(m_imgDwgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void WebCatalogDialog::showName(const QString &upperName)
{
    m_label2->setText(upperName);
}

void WebCatalogDialog::showDescription(const QString &description)
{
    m_label3->setText(description);
}

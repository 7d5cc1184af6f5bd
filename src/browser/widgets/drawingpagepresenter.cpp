// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingpagepresenter.h"

#include "browser/widgets/pagelist.h"
#include "dwg/previewloader.h"
#include "formats/olecolor.h"
#include "settings/settingslock.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/drawingpreview.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kInsertTip = QStringLiteral("Double-click to Insert");
// The preview a drag shows under the pointer, at most this many pixels a side.
constexpr int kDragPicturePixels = 96;

} // namespace

DrawingPagePresenter::DrawingPagePresenter(DrawingPageModel &model, const SettingsLock &lock, PreviewLoader *loader,
                                           QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_lock(lock)
    , m_window(window)
{
    buildControls(loader);
    connectControls();
}

void DrawingPagePresenter::buildControls(PreviewLoader *loader)
{
    m_loader = loader;
    QWidget *window = m_window;
    for (int slot = 0; slot < DrawingPageModel::kSlots; ++slot) {
        auto *preview = new DrawingPreview(loader, slot, window);
        preview->setObjectName(QLatin1String(controlname::mainwindow::preview) + QString::number(slot));
        preview->setGeometry(twipsRect(60, 120 + 1800 * slot, 2835, 1815));
        preview->setToolTip(kInsertTip);
        m_previews[slot] = preview;
    }
    // The first preview starts highlighted until the first page is shown.
    m_previews[0]->setBackColor(kOleLightOrange);
    m_previews[0]->setBitmapBackColor(kOleLightOrange);

    m_pageList = place(new PageList(window), controlname::mainwindow::pageList, twipsRect(2940, 3120, 2775, 1035));
    m_pageList->setActionTip(kInsertTip);
    setBackColor(m_pageList, kOlePaleYellow);
    m_previousPageButton = placePictureButton(window, controlname::mainwindow::previousPageButton,
                                              twipsRect(2925, 4215, 250, 400), toolpictures::Picture::PreviousPage, {});
    m_pageCount = place(new QLabel(window), controlname::mainwindow::pageCount, twipsRect(3315, 4305, 2010, 255));
    m_pageCount->setTextFormat(Qt::PlainText);
    m_pageCount->setAlignment(Qt::AlignCenter);
    m_openPageButton = placeButton(window, controlname::mainwindow::openPageButton, QStringLiteral("Open All Drawings"),
                                   twipsRect(3175, 4215, 2280, 400));
    setBackColor(m_openPageButton, kOleLightOrange);
    m_openPageButton->hide();
    m_nextPageButton = placePictureButton(window, controlname::mainwindow::nextPageButton,
                                          twipsRect(5460, 4215, 250, 400), toolpictures::Picture::NextPage, {});
    m_pageList->installEventFilter(this);
}

void DrawingPagePresenter::connectControls()
{
    connect(&m_model, &DrawingPageModel::pageChanged, this, &DrawingPagePresenter::showPage);
    connect(&m_model, &DrawingPageModel::selectionChanged, this, &DrawingPagePresenter::showSelection);
    // A selection, not the current row: a list that takes the focus gets a current row unasked.
    connect(m_pageList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_pageList->selectedItems();
        if (!selected.isEmpty())
            m_model.select(m_pageList->row(selected.first()));
    });
    // A double-click acts on the drawing its first press found, though a refresh in between has slid
    // another into the place clicked.
    auto *listAim = new ItemViewClickAim(m_pageList, [this](int row) { return m_model.drawingAt(row); });
    connect(listAim, &ItemViewClickAim::doubleClicked, this,
            [this](const QString &drawing) { activate(drawing, ActivationGesture::ListDoubleClick); });
    connect(m_pageList, &PageList::dragStarted, this, &DrawingPagePresenter::dragDrawing);
    for (DrawingPreview *preview : m_previews) {
        connect(preview, &DrawingPreview::clicked, this, [this](int slot) {
            m_previewAim.aim(slot, m_model.drawingAt(slot));
            if (m_model.select(slot))
                focusList();
        });
        connect(preview, &DrawingPreview::doubleClicked, this, [this](int slot) {
            if (const std::optional<QString> drawing = m_previewAim.takeFor(slot))
                activate(*drawing, ActivationGesture::PreviewDoubleClick);
        });
        connect(preview, &DrawingPreview::dragStarted, this, &DrawingPagePresenter::dragDrawing);
    }
    connect(m_previousPageButton, &QToolButton::clicked, &m_model, &DrawingPageModel::previousPage);
    connect(m_nextPageButton, &QToolButton::clicked, &m_model, &DrawingPageModel::nextPage);
    connect(m_openPageButton, &QPushButton::clicked, this, &DrawingPagePresenter::openPage);
}

void DrawingPagePresenter::showLocked(bool locked)
{
    m_pageList->setActionTip(locked ? kInsertTip : QStringLiteral("Double-click to Rename or Move"));
    for (DrawingPreview *preview : m_previews)
        preview->setToolTip(locked ? kInsertTip : QStringLiteral("Double-click to Open"));
    setBackColor(m_pageList, locked ? kOleButtonFace : kOleLightOrange);
    m_openPageButton->setVisible(!locked);
    if (!locked)
        m_openPageButton->raise();
}

void DrawingPagePresenter::focusList()
{
    m_pageList->setFocus();
}

void DrawingPagePresenter::showPage()
{
    clearListSelection();
    setPreviewColours(-1);
    const DrawingPage &page = m_model.page();
    m_previousPageButton->setEnabled(page.previousEnabled);
    m_nextPageButton->setEnabled(page.nextEnabled);
    QStringList names;
    for (int slot = 0; slot < DrawingPageModel::kSlots; ++slot) {
        DrawingPreview *preview = m_previews[slot];
        preview->setDrawing(QString());
        const QString drawing = m_model.drawingAt(slot);
        if (!drawing.isEmpty()) {
            preview->setDrawing(drawing);
            names << m_model.nameAt(slot);
        }
        preview->update();
    }
    m_pageList->showNames(names);
    m_pageCount->setText(page.countCaption);
    m_openPageButton->setText(page.openCaption);
    // While the drafter looks at this page, the pages a flip shows next are read.
    if (m_loader)
        m_loader->readAhead(m_model.neighbouringDrawings());
}

void DrawingPagePresenter::clearListSelection()
{
    const QSignalBlocker blocker(m_pageList);
    m_pageList->clearSelection();
    m_pageList->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void DrawingPagePresenter::showSelection(int slot)
{
    setPreviewColours(slot);
    const QSignalBlocker blocker(m_pageList);
    m_pageList->setCurrentRow(slot, QItemSelectionModel::ClearAndSelect);
    // The keys go on moving through the drawings, wherever the selection was made from.
    focusList();
}

void DrawingPagePresenter::setPreviewColours(int highlightedSlot)
{
    for (int slot = 0; slot < int(m_previews.size()); ++slot) {
        const std::uint32_t colour = slot == highlightedSlot ? kOleLightOrange : kOleButtonFace;
        m_previews[slot]->setBackColor(colour);
        m_previews[slot]->setBitmapBackColor(colour);
    }
}

bool DrawingPagePresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageList && event->type() == QEvent::KeyPress)
        return listKeyPressed(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool DrawingPagePresenter::listKeyPressed(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        m_model.turnPageWithSelection(1);
        return true;
    case Qt::Key_PageUp:
        m_model.turnPageWithSelection(-1);
        return true;
    case Qt::Key_Home:
        m_model.selectFirst();
        return true;
    case Qt::Key_End:
        m_model.selectLast();
        return true;
    case Qt::Key_Down:
        m_model.moveSelection(1);
        return true;
    case Qt::Key_Up:
        m_model.moveSelection(-1);
        return true;
    default:
        // Enter is the insert action's key, which works while the settings are locked.
        return typeAhead(event);
    }
}

bool DrawingPagePresenter::typeAhead(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Letters typed in quick succession make one name's beginning, as in a file manager.
    if (!m_typedSince.isValid() || m_typedSince.hasExpired(QApplication::keyboardInputInterval()))
        m_typed.clear();
    m_typed += text;
    m_typedSince.start();
    m_model.selectNameStartingWith(m_typed);
    return true;
}

void DrawingPagePresenter::activate(const QString &drawing, ActivationGesture gesture)
{
    if (drawing.isEmpty())
        return; // an empty slot: the host is not contacted
    switch (activationAction(gesture, m_lock.isLocked())) {
    case ActivationAction::Insert:
        Q_EMIT insertRequested(drawing);
        return;
    case ActivationAction::RenameOrMove:
        Q_EMIT moveRequested(drawing);
        return;
    case ActivationAction::Open:
        Q_EMIT openRequested({drawing});
        return;
    case ActivationAction::Nothing:
        return;
    }
}

void DrawingPagePresenter::openPage()
{
    if (m_model.firstPosition() < m_model.drawingCount())
        Q_EMIT openRequested(m_model.pageDrawings());
}

void DrawingPagePresenter::dragDrawing(int slot)
{
    const QString drawing = m_model.drawingAt(slot);
    if (drawing.isEmpty())
        return;
    // A file drag: a list of one URL, which Qt hands to Windows as the shell's file drop. Whoever takes
    // it (AutoCAD inserts a dropped drawing as a block where it lands; a file manager copies it) does
    // so on its own; nothing goes through the host's automation, and the settings stay as they are.
    auto *mimeData = new QMimeData;
    mimeData->setUrls({QUrl::fromLocalFile(drawing)});
    auto *drag = new QDrag(m_window);
    drag->setMimeData(mimeData);
    const QPixmap picture = m_previews[slot]->dragPicture(kDragPicturePixels);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width(), picture.height()) / (2 * picture.devicePixelRatio()));
    }
    drag->exec(Qt::CopyAction);
}

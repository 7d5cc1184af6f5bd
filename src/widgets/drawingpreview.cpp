// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingpreview.h"

#include "dwg/previewloader.h"
#include "formats/olecolor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// 2835 x 1815 twips at 15 twips a pixel.
constexpr QSize kDesignSize(189, 121);
constexpr int kMarginPixels = 2;

} // namespace

DrawingPreview::DrawingPreview(PreviewLoader *loader, int index, QWidget *parent)
    : QWidget(parent)
    , m_loader(loader)
    , m_index(index)
    , m_backColor(kOleButtonFace)
    , m_bitmapBackColor(kOleButtonFace)
{
    connect(m_loader, &PreviewLoader::previewLoaded, this, &DrawingPreview::onPreviewLoaded);
}

QSize DrawingPreview::sizeHint() const
{
    return kDesignSize;
}

ThumbnailCache::Size DrawingPreview::thumbnailSizeForScreens()
{
    qreal ratio = 1;
    for (const QScreen *screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    return kDesignSize.width() * ratio > ThumbnailCache::kLargePixels ? ThumbnailCache::Size::XLarge
                                                                      : ThumbnailCache::Size::Large;
}

void DrawingPreview::setDrawing(const QString &path)
{
    if (path == m_drawing && m_state != PreviewState::Empty)
        return;
    m_drawing = path;
    m_image = {};
    m_scaled = {};
    m_state = path.isEmpty() ? PreviewState::Empty : PreviewState::Loading;
    if (!path.isEmpty())
        m_loader->request(path);
    update();
}

void DrawingPreview::setBackColor(std::uint32_t oleColor)
{
    m_backColor = oleColor;
    update();
}

void DrawingPreview::setBitmapBackColor(std::uint32_t oleColor)
{
    m_bitmapBackColor = oleColor;
    update();
}

void DrawingPreview::onPreviewLoaded(const QString &path, const QImage &image)
{
    if (path != m_drawing || m_state != PreviewState::Loading)
        return;
    m_image = image;
    m_scaled = {};
    m_state = image.isNull() ? PreviewState::Failed : PreviewState::Loaded;
    update();
}

void DrawingPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), fromOleColor(m_backColor, palette()));
    const QRect area = rect().adjusted(kMarginPixels, kMarginPixels, -kMarginPixels, -kMarginPixels);
    if (m_state == PreviewState::Failed) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, tr("No preview"));
        return;
    }
    if (m_state != PreviewState::Loaded || area.isEmpty())
        return;
    if (m_scaled.isNull() || m_scaledFor != area.size()) {
        const qreal ratio = devicePixelRatioF();
        m_scaled
            = QPixmap::fromImage(m_image.scaled(area.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
        m_scaledFor = area.size();
    }
    const QSize shown = m_scaled.deviceIndependentSize().toSize();
    const QRect target(area.x() + (area.width() - shown.width()) / 2, area.y() + (area.height() - shown.height()) / 2,
                       shown.width(), shown.height());
    painter.fillRect(target, fromOleColor(m_bitmapBackColor, palette()));
    painter.drawPixmap(target.topLeft(), m_scaled);
}

void DrawingPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = event->position().toPoint();
    m_dragging = false;
    Q_EMIT clicked(m_index);
}

void DrawingPreview::mouseMoveEvent(QMouseEvent *event)
{
    // A press that moves on becomes a drag, once it has moved as far as the desktop says a drag must.
    if (!(event->buttons() & Qt::LeftButton) || m_dragging
        || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    Q_EMIT dragStarted(m_index);
}

QPixmap DrawingPreview::dragPicture(int side) const
{
    if (m_image.isNull())
        return {};
    const qreal ratio = devicePixelRatioF();
    QPixmap picture
        = QPixmap::fromImage(m_image.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void DrawingPreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_index);
}

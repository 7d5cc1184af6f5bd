// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "librarycache/thumbnailcache.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>

class PreviewLoader;

// Paints the preview stored in one drawing, scaled into the widget without distortion on its
// background colour. The main window holds five (one per entry of a page), the search window one.
//
// drawing() reads back the path last set, at once; the preview itself arrives later from the
// PreviewLoader, and a result for a path that is no longer shown is ignored. "" shows an empty face,
// a drawing without a readable preview a quiet "No preview" face. User-interface thread only.
class DrawingPreview : public QWidget
{
    Q_OBJECT

public:
    enum class PreviewState { Empty, Loading, Loaded, Failed };

    DrawingPreview(PreviewLoader *loader, int index, QWidget *parent = nullptr);

    QString drawing() const { return m_drawing; }
    void setDrawing(const QString &path);

    // OLE colour values (0x00BBGGRR, or a system colour such as 0x8000000F).
    std::uint32_t backColor() const { return m_backColor; }
    void setBackColor(std::uint32_t oleColor);
    // Behind the preview image itself; the program sets it together with the back colour.
    std::uint32_t bitmapBackColor() const { return m_bitmapBackColor; }
    void setBitmapBackColor(std::uint32_t oleColor);

    int index() const { return m_index; }
    PreviewState previewState() const { return m_state; }

    QSize sizeHint() const override;

    // The thumbnail size whose pictures are sharp on the program's screens: a page's preview is 189
    // pixels wide, so from a scale of about 135 % on the large ones would be enlarged.
    static ThumbnailCache::Size thumbnailSizeForScreens();

    // The preview made to fit `side` pixels a side, for what a drag shows under the pointer; empty
    // while there is none.
    QPixmap dragPicture(int side) const;

Q_SIGNALS:
    void clicked(int index);
    void doubleClicked(int index);
    // A press moved on far enough to start a drag.
    void dragStarted(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void onPreviewLoaded(const QString &path, const QImage &image);

    PreviewLoader *m_loader;
    const int m_index;
    QString m_drawing;
    std::uint32_t m_backColor;
    std::uint32_t m_bitmapBackColor;
    PreviewState m_state = PreviewState::Empty;
    QImage m_image;
    QPixmap m_scaled; // m_image fitted into m_scaledFor
    QSize m_scaledFor;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

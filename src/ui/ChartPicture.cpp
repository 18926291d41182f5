#include "ui/ChartPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "surface/DrawingSurface.h"
#include "surface/RecordingSurface.h"
#include "surface/VectorSurface.h"

ChartPicture::ChartPicture(const DrawingSurface& surface, const RecordingSurface& picture,
                           QWidget* parent)
    : QWidget(parent), surface_(surface), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels);
}

QSize ChartPicture::sizeHint() const {
    return {DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels};
}

const QImage& ChartPicture::imageAt(qreal ratio) {
    if (ratio == 1) return surface_.Image();
    const QSize size(static_cast<int>(std::ceil(DrawingSurface::kWidthPixels * ratio)),
                     static_cast<int>(std::ceil(DrawingSurface::kHeightPixels * ratio)));
    if (sharp_.size() != size || sharp_.devicePixelRatio() != ratio ||
        sharpGeneration_ != picture_.generation()) {
        sharp_ = QImage(size, QImage::Format_RGB32);
        sharp_.fill(Qt::white);
        {
            QPainter painter(&sharp_);
            painter.scale(ratio, ratio);
            VectorSurface surface(painter, 1.0);
            picture_.replay(surface);
        }
        sharp_.setDevicePixelRatio(ratio);
        sharpGeneration_ = picture_.generation();
    }
    return sharp_;
}

void ChartPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1) {
        const QImage& image = surface_.Image();
        painter.drawImage(event->rect(), image, event->rect());
        return;
    }
    painter.drawImage(QPointF(0, 0), imageAt(ratio));
}

void ChartPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit pressed(event->button(), event->modifiers(),
                 static_cast<float>(at.x() * DrawingSurface::kTwipsPerPixel),
                 static_cast<float>(at.y() * DrawingSurface::kTwipsPerPixel));
    event->accept();
}

// A double-click arrives as press, release, double-click, release; the first press
// has already been reported. QWidget's default would report the double-click as a
// second press, so that one double-click on the intraday chart went back to the
// month and at once into the day under the pointer.
void ChartPicture::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

#include "ui/ChartPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "surface/DrawingSurface.h"

ChartPicture::ChartPicture(const DrawingSurface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels);
}

QSize ChartPicture::sizeHint() const {
    return {DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels};
}

void ChartPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& image = surface_.Image();
    painter.drawImage(event->rect(), image, event->rect());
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

#include "ui/ChartPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "surface/DrawingSurface.h"
#include "surface/RecordingSurface.h"
#include "surface/VectorSurface.h"

namespace {

const QSize kDesignedSize(DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels);

}  // namespace

ChartPicture::ChartPicture(const DrawingSurface& surface, const RecordingSurface& picture, QWidget* parent)
    : QWidget(parent), surface_(surface), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kDesignedSize);
    resize(kDesignedSize);
}

QSize ChartPicture::sizeHint() const { return kDesignedSize; }

QSize ChartPicture::FittedSize(QSize available) {
    const double scale = std::min(double(available.width()) / kDesignedSize.width(),
                                  double(available.height()) / kDesignedSize.height());
    // Rounding cannot leave available: a side scaled to fit is at most its whole
    // number of pixels.
    const QSize fitted(static_cast<int>(std::lround(kDesignedSize.width() * scale)),
                       static_cast<int>(std::lround(kDesignedSize.height() * scale)));
    return fitted.expandedTo(kDesignedSize);
}

double ChartPicture::chartScale() const { return double(width()) / kDesignedSize.width(); }

QPointF ChartPicture::twipsAt(QPointF position) const {
    return position / chartScale() * DrawingSurface::kTwipsPerPixel;
}

bool ChartPicture::drawBackground(double scale, QSize size) {
    const auto& operations = picture_.operations();
    const auto end = operations.begin() + static_cast<std::ptrdiff_t>(picture_.backgroundCount());
    if (background_.size() == size && backgroundScale_ == scale &&
        std::equal(operations.begin(), end, backgroundOperations_.begin(), backgroundOperations_.end()))
        return false;
    if (background_.size() != size) background_ = QImage(size, QImage::Format_RGB32);
    // The chart's own erasing covers its 625 x 393 chart pixels; the image may
    // reach a fraction of a device pixel beyond them.
    background_.fill(Qt::white);
    {
        QPainter painter(&background_);
        painter.scale(scale, scale);
        // Thin lines one device pixel wide at any size.
        VectorSurface surface(painter, 1.0);
        surface.Cls();
        picture_.replay(surface, 0, picture_.backgroundCount());
    }
    backgroundOperations_.assign(operations.begin(), end);
    backgroundScale_ = scale;
    ++drawCounts_.backgrounds;
    return true;
}

const QImage& ChartPicture::imageAt(qreal ratio) {
    const double scale = ratio * chartScale();
    if (scale == 1) return surface_.Image();
    const QSize size(static_cast<int>(std::ceil(DrawingSurface::kWidthPixels * scale)),
                     static_cast<int>(std::ceil(DrawingSurface::kHeightPixels * scale)));
    const bool sameDevice = sharp_.size() == size && sharp_.devicePixelRatio() == ratio && sharpScale_ == scale;
    if (sameDevice && sharpGeneration_ == picture_.generation()) return sharp_;
    if (sameDevice && sharpOperations_ == picture_.operations()) {
        // Drawn again with the same operations (a day step on the monthly chart).
        sharpGeneration_ = picture_.generation();
        return sharp_;
    }
    const bool newBackground = drawBackground(scale, size);
    // The image of the last picture is drawn over when its size still fits:
    // a new one of a few megabytes would cost more in page faults than the copy.
    if (sharp_.size() != size) {
        sharp_ = QImage(size, QImage::Format_RGB32);
        sharpOnBackground_ = false;
    }
    sharp_.setDevicePixelRatio(1);
    uchar* const bits = sharp_.bits();
    if (newBackground || !sharpOnBackground_) {
        std::memcpy(bits, background_.constBits(), static_cast<std::size_t>(background_.sizeInBytes()));
    } else {
        // The image is the background and what the last picture painted over it:
        // only that is put back.
        const QRect image = sharp_.rect();
        const qsizetype stride = sharp_.bytesPerLine();
        for (const QRect& painted : sharpPainted_) {
            const QRect area = painted & image;
            const auto rowBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const qsizetype offset = y * stride + area.left() * qsizetype(sizeof(QRgb));
                std::memcpy(bits + offset, background_.constBits() + offset, rowBytes);
            }
        }
    }
    sharpPainted_.clear();
    sharpOnBackground_ = false;
    {
        QPainter painter(&sharp_);
        painter.scale(scale, scale);
        VectorSurface surface(painter, 1.0);
        surface.setPaintedAreas(&sharpPainted_);
        picture_.replay(surface, picture_.backgroundCount(), picture_.operations().size());
    }
    sharpOnBackground_ = true;
    sharp_.setDevicePixelRatio(ratio);
    sharpGeneration_ = picture_.generation();
    sharpScale_ = scale;
    sharpOperations_ = picture_.operations();
    ++drawCounts_.pictures;
    return sharp_;
}

void ChartPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio * chartScale() == 1) {
        const QImage& image = surface_.Image();
        painter.drawImage(event->rect(), image, event->rect());
        return;
    }
    painter.drawImage(QPointF(0, 0), imageAt(ratio));
}

void ChartPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF at = twipsAt(event->position());
    emit pressed(event->button(), event->modifiers(), static_cast<float>(at.x()), static_cast<float>(at.y()));
    event->accept();
}

// A double-click arrives as press, release, double-click, release; the first press
// has already been reported. QWidget's default would report the double-click as a
// second press, so that one double-click on the intraday chart went back to the
// month and at once into the day under the pointer.
void ChartPicture::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

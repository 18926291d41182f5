// Main window: the chart picture box Picture9. Paints the chart surface's kept
// image 1:1 (one image pixel a screen pixel) and reports mouse presses in twips.
// On a screen with more device pixels than logical ones (a device pixel ratio
// above 1) it draws the kept picture again at the screen's resolution.
// The picture box has no double-click handler: a double-click is the press it
// began with and nothing more.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

class DrawingSurface;
class RecordingSurface;

class ChartPicture final : public QWidget {
    Q_OBJECT
public:
    // surface and picture must outlive the widget; the surface's image is 625 x 393
    // pixels, picture keeps the operations that drew it.
    ChartPicture(const DrawingSurface& surface, const RecordingSurface& picture,
                 QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The chart as painted at device pixel ratio ratio: the surface's image at 1,
    // else the picture drawn on an image ratio times as large (kept until the
    // picture or the ratio changes).
    const QImage& imageAt(qreal ratio);

signals:
    // Any mouse button pressed over the picture; x and y are twips (15 to a pixel)
    // from the picture's top-left corner.
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float xTwips,
                 float yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const DrawingSurface& surface_;
    const RecordingSurface& picture_;
    QImage sharp_;
    std::uint64_t sharpGeneration_ = 0;
};

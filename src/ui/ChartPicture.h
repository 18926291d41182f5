// Main window: the chart picture box Picture9. Paints the chart surface's kept
// image 1:1 (one image pixel a screen pixel) and reports mouse presses in twips.
// The picture box has no double-click handler: a double-click is the press it
// began with and nothing more.
#pragma once

#include <QWidget>

class DrawingSurface;

class ChartPicture final : public QWidget {
    Q_OBJECT
public:
    // surface must outlive the widget; its image is 625 x 393 pixels.
    explicit ChartPicture(const DrawingSurface& surface, QWidget* parent = nullptr);

    QSize sizeHint() const override;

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
};

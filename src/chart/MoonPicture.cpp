#include "chart/MoonPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "astro/DayNumbers.h"
#include "astro/MoonPhase.h"

namespace {

// The sunlit surface, a little warm, and the dark part lit only by the Earth: a
// dim blue-grey (relative luminance about 0.8 and 0.03).
constexpr QRgb kLit = 0xffece8da;
constexpr QRgb kDark = 0xff2c3140;

double Wrap360(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360 : r;
}

// The lit part of a disc of radius r at the origin with the bright limb toward
// +x (y down, as the painter's): the limb's half circle from the top through
// +x to the bottom, and back along the terminator, the half ellipse with
// semi-axes r |c| (along x) and r, c = 2k - 1 the cosine of the phase angle.
QPainterPath LitPath(double r, double fraction) {
    const double c = 2 * fraction - 1;
    const QRectF disc(-r, -r, 2 * r, 2 * r);
    QPainterPath path(QPointF(0, -r));
    path.arcTo(disc, 90, -180);
    const double halfWidth = r * std::fabs(c);
    if (halfWidth < 1e-9 * r) {
        path.lineTo(0, -r);  // a quarter: the terminator is the diameter
    } else {
        // Gibbous (c > 0): the terminator bulges to -x, away from the Sun;
        // crescent: toward +x. Qt's angles run counterclockwise on the screen.
        path.arcTo(QRectF(-halfWidth, -r, 2 * halfWidth, 2 * r), 270, c > 0 ? -180 : 180);
    }
    path.closeSubpath();
    return path;
}

// The path's +x axis turned onto the bright limb and moved to the centre (cx,
// cy): counterclockwise on the screen by brightLimbAngle from up is clockwise
// (y down) by -90 - angle.
QPainterPath Turned(const QPainterPath& path, double cx, double cy, const MoonView& view) {
    QTransform turn;
    turn.translate(cx, cy);
    turn.rotate(-90 - view.brightLimbAngle);
    return turn.map(path);
}

double FractionOf(const MoonView& view) { return std::clamp(view.illuminatedPercent / 100, 0.0, 1.0); }

// The lit side of the terminator, reaching past the disc (radius r) on every
// side but the dark one: the terminator of LitPath, then out along the axis
// beyond the disc's top and bottom, where the cut to the disc takes it away.
QPainterPath LitSide(double r, const MoonView& view) {
    const double c = 2 * FractionOf(view) - 1;
    const double halfWidth = r * std::fabs(c);
    const double far = 2 * r;
    QPainterPath path(QPointF(far, -far));
    path.lineTo(0, -far);
    path.lineTo(0, -r);
    if (halfWidth < 1e-9 * r)
        path.lineTo(0, r);
    else
        path.arcTo(QRectF(-halfWidth, -r, 2 * halfWidth, 2 * r), 90, c > 0 ? 180 : -180);
    path.lineTo(0, far);
    path.lineTo(far, far);
    path.closeSubpath();
    return path;
}

}  // namespace

MoonView MoonViewAt(const ChartState& state, const std::optional<Place>& place, const SunMoonPlaces& places) {
    ChartState moment = state;
    JulianDate(moment);
    const double jdUt = moment.julianDate;
    MoonView view;
    // The fraction exactly as the position command takes it (DescribeMoonPhase).
    double latitude = 0;
    double distance = 0;
    const double elongation = ElongationAtUt(moment, jdUt, &latitude, &distance);
    view.illuminatedPercent = IlluminatedPercent(elongation, latitude, distance);
    const SunMoonEquatorial sky = places ? places(moment, jdUt) : ModelSunMoonEquatorial(moment);
    view.positionAngle = BrightLimbPositionAngle(sky);
    view.brightLimbAngle = view.positionAngle;
    if (place) {
        const double hourAngle = GreenwichMeanSiderealDeg(jdUt) + place->longitude - sky.moon.ra;
        view.parallacticAngle = ParallacticAngle(hourAngle, place->latitude, sky.moon.dec);
        view.brightLimbAngle = Wrap360(view.positionAngle - *view.parallacticAngle);
    }
    return view;
}

void DrawMoon(QPainter& painter, const QRectF& square, const MoonView& view) {
    const double r = std::min(square.width(), square.height()) / 2;
    const QPointF centre = square.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kDark));
    painter.drawEllipse(centre, r, r);
    painter.setBrush(QColor::fromRgba(kLit));
    painter.drawPath(Turned(LitPath(r, FractionOf(view)), centre.x(), centre.y(), view));
    painter.restore();
}

QImage MoonImage(const MoonView& view, int sizePx) {
    // Drawn as two layers of one edge each: the dark and the lit part over the
    // whole square, divided by the terminator alone, then cut to the disc. Two
    // antialiased shapes on one edge (the dark disc and the lit limb) would let
    // the dark show through the lit limb's edge pixels as a grey ring.
    const double r = sizePx / 2.0;
    QImage disc(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(r, r), r, r);
    }
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(kDark));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kLit));
        painter.drawPath(Turned(LitSide(r, view), r, r, view));
        // Every pixel keeps the share of it that the disc covers.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, disc);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray MoonSvg(const MoonView& view, int sizePx, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(sizePx, sizePx));
    svg.setViewBox(QRect(0, 0, sizePx, sizePx));
    svg.setResolution(96);  // CSS pixels: the size in mm is sizePx px
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Selwick: the Moon, %1 % illuminated").arg(view.illuminatedPercent, 0, 'f', 1));
    {
        QPainter painter(&svg);
        DrawMoon(painter, QRectF(0, 0, sizePx, sizePx), view);
    }
    return bytes;
}

QRgb MoonLitColour() { return kLit; }
QRgb MoonDarkColour() { return kDark; }

// Chart: the Moon drawn as it looks, its lit part exact.
//
// A disc of radius r whose lit part is bounded by the bright limb (a half
// circle, its midpoint toward the Sun) and the terminator, the half ellipse with
// semi-axes r and r |2k - 1| for an illuminated fraction k, on the Sun's side
// for a gibbous Moon and on the far side for a crescent: the lit area is then
// k pi r^2 exactly. The dark part is a dim, slightly blue disc (earthshine),
// never transparent; outside the disc the picture is transparent.
//
// Orientation: without a place the picture is geocentric with north up and east
// to the left, as the sky is seen; the bright limb stands at its position angle
// chi (astro/MoonDisc.h, Meeus eq. 48.5), counted counterclockwise from up. With
// a place the picture is the Moon in that place's sky at that instant: the
// zenith up and the bright limb at chi - q, q the parallactic angle (Meeus eq.
// 14.1) of the Moon's geocentric place (the topocentric one lies within a
// degree of it and turns q by less than that); a crescent then lies tilted, and
// south of the equator the other way round.
//
// Angles in degrees; sizes in pixels (the SVG's user units are pixels too).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

#include "astro/MoonDisc.h"
#include "astro/Place.h"
#include "state/ChartState.h"

class QPainter;

/// How the Moon looks at one instant.
struct MoonView {
    /// The illuminated fraction in percent, 0..100: the one selwick-cli position
    /// prints (IlluminatedPercent from the state's position source).
    double illuminatedPercent = 0;
    /// The bright limb's position angle chi, 0..360, from north through east.
    double positionAngle = 0;
    /// With a place, the Moon's parallactic angle q there, -180..180.
    std::optional<double> parallacticAngle;
    /// The bright limb's midpoint in the picture: degrees counterclockwise from
    /// up (chi, or chi - q with a place), 0..360.
    double brightLimbAngle = 0;
};

/// Where the Sun's and Moon's apparent places come from, for the moment held in
/// a state (its Julian date jdUt given too): the closed-form model
/// (ModelSunMoonEquatorial) when empty, or the ephemeris's files
/// (ephemeris/SunMoonEquatorial.h) as the caller chooses with the state's
/// position source.
using SunMoonPlaces = std::function<SunMoonEquatorial(const ChartState& moment, double jdUt)>;

/// The Moon's look at the local moment held in state (year, month, day, hour,
/// minute on the state's clock): the fraction from the state's position source,
/// chi from places. With place, as seen in that place's sky. Throws what the
/// source or places throw.
MoonView MoonViewAt(const ChartState& state, const std::optional<Place>& place = std::nullopt,
                    const SunMoonPlaces& places = {});

/// Draws the Moon of view into the circle inscribed in square, antialiased,
/// over whatever is there (the dark part covers it): the dark disc, and the lit
/// part over it. Meant for vector devices (SVG, PDF, print); on a raster the lit
/// limb's edge pixels let a trace of the dark disc through, which MoonImage
/// avoids.
void DrawMoon(QPainter& painter, const QRectF& square, const MoonView& view);

/// The Moon as a square ARGB image sizePx wide (sizePx >= 1): opaque inside
/// the disc, transparent outside it, the disc's edge antialiased in its alpha
/// alone and the terminator in its colour alone.
QImage MoonImage(const MoonView& view, int sizePx);

/// The same as an SVG drawing sizePx user units wide, written by Qt SVG, with
/// title as its title.
QByteArray MoonSvg(const MoonView& view, int sizePx, const QString& title);

/// The colours of the lit and dark parts (opaque), for readers of the picture.
QRgb MoonLitColour();
QRgb MoonDarkColour();

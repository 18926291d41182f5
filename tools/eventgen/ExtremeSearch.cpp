#include "ExtremeSearch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace selwick::eventgen {
namespace {

constexpr std::size_t kMaxQuantities = 4;
using Samples = std::array<RateSample, kMaxQuantities>;

struct Point {
    double jdUt;
    Samples samples;
};

// The cubic through two moments' values and rates, in s = 0..1 across the step.
struct HermiteCubic {
    double startJd;
    double widthDays;
    double v0, v1, r0, r1;

    HermiteCubic(double jd0, const RateSample &a, double jd1, const RateSample &b)
        : startJd(jd0), widthDays(jd1 - jd0), v0(a.value), v1(b.value), r0(a.ratePerDay), r1(b.ratePerDay)
    {
    }

    double Value(double s) const
    {
        const double s2 = s * s;
        const double s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * widthDays * r0 + (-2 * s3 + 3 * s2) * v1 +
               (s3 - s2) * widthDays * r1;
    }

    double Rate(double s) const
    {
        const double jump = (v0 - v1) / widthDays;
        return (6 * s * s - 6 * s) * jump + (3 * s * s - 4 * s + 1) * r0 + (3 * s * s - 2 * s) * r1;
    }

    // The root of Rate in 0..1, where the rates at the ends differ in sign.
    // Bisection on the polynomial: it costs no ephemeris call.
    double RateRoot() const
    {
        double low = 0;
        double high = 1;
        const bool risingAtLow = r0 > 0;
        for (int i = 0; i < 60; ++i) {
            const double middle = 0.5 * (low + high);
            if ((Rate(middle) > 0) == risingAtLow)
                low = middle;
            else
                high = middle;
        }
        return 0.5 * (low + high);
    }
};

class Scanner {
public:
    Scanner(const Channel &channel, const ScanSettings &settings, std::vector<ExtremeSeries> &series)
        : channel_(channel), settings_(settings), series_(series), count_(settings.rateCurvatureBounds.size())
    {
    }

    Point Sample(double jdUt) const
    {
        Point point{jdUt, {}};
        channel_(jdUt, std::span<RateSample>(point.samples.data(), count_));
        return point;
    }

    // Looks at one step: halves it where a pair of roots could hide, else
    // refines each sign change. Steps are handled left to right, so every
    // series stays in time order.
    void Scan(const Point &a, const Point &b)
    {
        const double width = b.jdUt - a.jdUt;
        if (width > settings_.minStepDays) {
            for (std::size_t q = 0; q < count_; ++q) {
                const double ra = a.samples[q].ratePerDay;
                const double rb = b.samples[q].ratePerDay;
                if ((ra > 0) == (rb > 0) &&
                    std::min(std::fabs(ra), std::fabs(rb)) <= settings_.rateCurvatureBounds[q] * width * width / 8) {
                    const Point middle = Sample(a.jdUt + 0.5 * width);
                    Scan(a, middle);
                    Scan(middle, b);
                    return;
                }
            }
        }
        for (std::size_t q = 0; q < count_; ++q) {
            const bool risingAtA = a.samples[q].ratePerDay > 0;
            const bool risingAtB = b.samples[q].ratePerDay > 0;
            if (risingAtA != risingAtB)
                series_[q].extremes.push_back(Refine(q, a, b, risingAtA));
        }
    }

private:
    // Narrows the bracket [a, b] of a root of quantity q's rate: each guess is
    // the root of the cubic through the bracket's ends, kept off the ends, and
    // the guess's sign picks the part that still holds the root. A few guesses
    // suffice once the bracket is small; every eighth guess is the midpoint,
    // in case the cubic fits badly.
    Extreme Refine(std::size_t q, Point a, Point b, bool isMaximum) const
    {
        const double tolerance = settings_.toleranceDays;
        const bool risingAtA = a.samples[q].ratePerDay > 0;
        double previousGuess = a.jdUt;
        double rootJd = 0;
        for (int iteration = 0;; ++iteration) {
            const HermiteCubic cubic(a.jdUt, a.samples[q], b.jdUt, b.samples[q]);
            const double width = b.jdUt - a.jdUt;
            double guess = a.jdUt + cubic.RateRoot() * width;
            if (width <= tolerance || std::fabs(guess - previousGuess) <= 0.5 * tolerance || iteration == 200) {
                rootJd = guess;
                break;
            }
            const double margin = std::min(0.25 * tolerance, 0.25 * width);
            guess = std::clamp(guess, a.jdUt + margin, b.jdUt - margin);
            if (iteration % 8 == 7)
                guess = a.jdUt + 0.5 * width;
            previousGuess = guess;
            const Point middle = Sample(guess);
            if ((middle.samples[q].ratePerDay > 0) == risingAtA)
                a = middle;
            else
                b = middle;
        }
        return Polish(q, rootJd, isMaximum);
    }

    // One Newton step from rootJd with the fourth-order slope and a
    // second-order curvature from the values at ±offset and ±2 offset. Kept
    // only when it curves the right way and moves less than the offset, which
    // a second extreme within the stencil could otherwise upset.
    Extreme Polish(std::size_t q, double rootJd, bool isMaximum) const
    {
        const double offset = settings_.polishOffsetDays;
        if (offset <= 0)
            return {rootJd, Sample(rootJd).samples[q].value, isMaximum};
        const double before2 = Sample(rootJd - 2 * offset).samples[q].value;
        const double before1 = Sample(rootJd - offset).samples[q].value;
        const double after1 = Sample(rootJd + offset).samples[q].value;
        const double after2 = Sample(rootJd + 2 * offset).samples[q].value;
        const double slope = (8 * (after1 - before1) - (after2 - before2)) / (12 * offset);
        const double curvature = ((after2 + before2) - (after1 + before1)) / (3 * offset * offset);
        const double atRoot = (4 * (after1 + before1) - (after2 + before2)) / 6;
        if (curvature == 0 || (curvature < 0) != isMaximum)
            return {rootJd, atRoot, isMaximum};
        const double shift = -slope / curvature;
        if (std::fabs(shift) > offset)
            return {rootJd, atRoot, isMaximum};
        return {rootJd + shift, atRoot + 0.5 * slope * shift, isMaximum};
    }

    const Channel &channel_;
    const ScanSettings &settings_;
    std::vector<ExtremeSeries> &series_;
    std::size_t count_;
};

} // namespace

std::vector<ExtremeSeries> FindExtremes(const Channel &channel, double beginJd, double endJd,
                                        const ScanSettings &settings)
{
    assert(beginJd < endJd);
    assert(!settings.rateCurvatureBounds.empty() && settings.rateCurvatureBounds.size() <= kMaxQuantities);
    assert(settings.stepDays > 0 && settings.minStepDays > 0 && settings.toleranceDays > 0);
    assert(settings.polishOffsetDays >= 0);

    std::vector<ExtremeSeries> series(settings.rateCurvatureBounds.size());
    Scanner scanner(channel, settings, series);

    // Grid points are formed from their index, so no rounding accumulates.
    const auto steps = static_cast<long>(std::ceil((endJd - beginJd) / settings.stepDays));
    const double step = (endJd - beginJd) / static_cast<double>(steps);
    Point previous = scanner.Sample(beginJd);
    for (std::size_t q = 0; q < series.size(); ++q) {
        series[q].atBegin = previous.samples[q];
        series[q].beginJd = beginJd;
        series[q].endJd = endJd;
    }
    for (long i = 1; i <= steps; ++i) {
        const double jdUt = i == steps ? endJd : beginJd + static_cast<double>(i) * step;
        Point current = scanner.Sample(jdUt);
        scanner.Scan(previous, current);
        previous = current;
    }
    for (std::size_t q = 0; q < series.size(); ++q)
        series[q].atEnd = previous.samples[q];
    return series;
}

std::vector<Extreme> KeepTurnings(const ExtremeSeries &series, double minSwing)
{
    // The span's ends join the extremes as reference points that are never kept.
    struct Candidate {
        Extreme extreme;
        bool isEnd;
    };
    std::vector<Candidate> points;
    points.reserve(series.extremes.size() + 2);
    points.push_back({{series.beginJd, series.atBegin.value, false}, true});
    for (const Extreme &extreme : series.extremes)
        points.push_back({extreme, false});
    points.push_back({{series.endJd, series.atEnd.value, false}, true});

    std::vector<Extreme> turnings;
    auto keep = [&turnings](const Candidate &candidate, bool isMaximum) {
        if (!candidate.isEnd) {
            Extreme extreme = candidate.extreme;
            extreme.isMaximum = isMaximum;
            turnings.push_back(extreme);
        }
    };

    // Between extremes the value is monotonic, so the highest and lowest
    // points seen are the highest and lowest values reached.
    enum class Trend { Unknown, Rising, Falling };
    Trend trend = Trend::Unknown;
    std::size_t high = 0; // highest point since the last kept turning (or the start)
    std::size_t low = 0;  // lowest point since the last kept turning (or the start)
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double value = points[i].extreme.value;
        switch (trend) {
        case Trend::Unknown:
            if (value > points[high].extreme.value)
                high = i;
            if (value < points[low].extreme.value)
                low = i;
            if (high != low && points[high].extreme.value - points[low].extreme.value >= minSwing) {
                if (high < low) {
                    keep(points[high], true);
                    trend = Trend::Falling;
                } else {
                    keep(points[low], false);
                    trend = Trend::Rising;
                }
            }
            break;
        case Trend::Rising:
            if (value > points[high].extreme.value) {
                high = i;
            } else if (points[high].extreme.value - value >= minSwing) {
                keep(points[high], true);
                low = i;
                trend = Trend::Falling;
            }
            break;
        case Trend::Falling:
            if (value < points[low].extreme.value) {
                low = i;
            } else if (value - points[low].extreme.value >= minSwing) {
                keep(points[low], false);
                high = i;
                trend = Trend::Rising;
            }
            break;
        }
    }
    return turnings;
}

} // namespace selwick::eventgen

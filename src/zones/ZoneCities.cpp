#include "zones/ZoneCities.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "astro/Angles.h"
#include "zones/NearNames.h"

namespace {

// One ISO 6709 coordinate: sign, then degrees (degreeDigits), minutes and
// perhaps seconds, two digits each.
bool ReadIso6709(const QString& text, int degreeDigits, double& degrees) {
    if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) return false;
    if (text[0] != QLatin1Char('+') && text[0] != QLatin1Char('-')) return false;
    for (int i = 1; i < text.size(); ++i)
        if (!text[i].isDigit()) return false;
    const double whole = text.mid(1, degreeDigits).toDouble();
    const double minutes = text.mid(1 + degreeDigits, 2).toDouble();
    const double seconds = text.size() > 1 + degreeDigits + 2 ? text.mid(1 + degreeDigits + 2, 2).toDouble() : 0;
    if (minutes >= 60 || seconds >= 60) return false;
    degrees = whole + minutes / 60 + seconds / 3600;
    if (text[0] == QLatin1Char('-')) degrees = -degrees;
    return true;
}

// A name as compared: trimmed of blanks, lower case, underscores as blanks.
std::string NameKey(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    std::string key = AsciiLower(std::string(text.substr(first, last - first + 1)));
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

std::string NameKey(const QString& name) { return NameKey(name.toStdString()); }

}  // namespace

std::vector<ZoneCity> ParseZoneTab(const QString& text) {
    std::vector<ZoneCity> cities;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 3) continue;
        const QString& coordinates = columns[1];
        // The longitude starts at the second sign.
        const qsizetype split =
            std::max(coordinates.indexOf(QLatin1Char('+'), 1), coordinates.indexOf(QLatin1Char('-'), 1));
        if (split <= 0) continue;
        Place place;
        if (!ReadIso6709(coordinates.left(split), 2, place.latitude) ||
            !ReadIso6709(coordinates.mid(split), 3, place.longitude))
            continue;
        if (!(std::abs(place.latitude) <= kMaxLatitude && std::abs(place.longitude) <= kMaxLongitude)) continue;
        const QString zone = columns[2].trimmed();
        QString city = zone.section(QLatin1Char('/'), -1);
        city.replace(QLatin1Char('_'), QLatin1Char(' '));
        if (city.isEmpty()) continue;
        cities.push_back({city, zone, place});
    }
    // The names are ASCII: no collation of the user's locale is needed, and none is
    // made before the program's application object exists.
    std::stable_sort(cities.begin(), cities.end(), [](const ZoneCity& a, const ZoneCity& b) {
        return QString::compare(a.city, b.city, Qt::CaseInsensitive) < 0;
    });
    return cities;
}

std::vector<ZoneCity> ReadZoneCities(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return ParseZoneTab(QString::fromUtf8(file.readAll()));
}

const std::vector<ZoneCity>& SystemZoneCities() {
    static const std::vector<ZoneCity> cities = ReadZoneCities();
    return cities;
}

const ZoneCity* FindZoneCity(const std::vector<ZoneCity>& cities, std::string_view text) {
    const std::string key = NameKey(text);
    if (key.empty()) return nullptr;
    for (const ZoneCity& city : cities) {
        if (NameKey(city.city) == key || NameKey(city.zone) == key) return &city;
    }
    return nullptr;
}

std::vector<QString> SimilarCityNames(const std::vector<ZoneCity>& cities, std::string_view text) {
    constexpr std::size_t kMostSuggestions = 3;
    // Longer than any city's name by far: no name is a few edits away.
    constexpr std::size_t kLongestCompared = 64;
    const std::string key = NameKey(text);
    if (key.empty() || key.size() > kLongestCompared) return {};
    std::vector<std::tuple<std::size_t, QString>> candidates;
    for (const ZoneCity& city : cities) {
        const std::size_t distance =
            std::min(EditDistance(key, NameKey(city.city)), EditDistance(key, NameKey(city.zone)));
        if (distance <= EditsAllowed(key)) candidates.emplace_back(distance, city.city);
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<QString> similar;
    for (std::size_t k = 0; k < candidates.size() && similar.size() < kMostSuggestions; ++k)
        similar.push_back(std::get<1>(candidates[k]));
    return similar;
}

const ZoneCity* ZoneCityAt(const std::vector<ZoneCity>& cities, const Place& place) {
    for (const ZoneCity& city : cities) {
        if (city.place.latitude == place.latitude && city.place.longitude == place.longitude) return &city;
    }
    return nullptr;
}

const ZoneCity* NearestZoneCity(const std::vector<ZoneCity>& cities, const Place& place) {
    // The haversine of the central angle, which grows with the angle from 0 to 180°.
    auto haversine = [&](const Place& other) {
        const double a = SinD((other.latitude - place.latitude) / 2);
        const double b = SinD((other.longitude - place.longitude) / 2);
        return a * a + CosD(place.latitude) * CosD(other.latitude) * b * b;
    };
    const ZoneCity* nearest = nullptr;
    double nearestHaversine = 0;
    for (const ZoneCity& city : cities) {
        const double h = haversine(city.place);
        if (nearest == nullptr || h < nearestHaversine) {
            nearest = &city;
            nearestHaversine = h;
        }
    }
    return nearest;
}

QString PlaceZoneName(const std::vector<ZoneCity>& cities, const std::vector<ZoneCity>& countryCities,
                      const Place& place) {
    const ZoneCity* city = ZoneCityAt(cities, place);
    if (city == nullptr) city = NearestZoneCity(countryCities, place);
    if (city == nullptr) city = NearestZoneCity(cities, place);
    return city != nullptr ? city->zone : QString();
}

QString PlaceZoneName(const Place& place) {
    static const std::vector<ZoneCity> countryCities = ReadZoneCities(QString::fromLatin1(kCountryZoneTabPath));
    return PlaceZoneName(SystemZoneCities(), countryCities, place);
}

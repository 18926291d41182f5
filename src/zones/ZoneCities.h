// Named time zones: the principal city of each zone, from the time-zone database's
// table zone1970.tab (one row a zone whose clocks have agreed since 1970, with the
// coordinates of its principal city).
//
// A city is named by its zone's last part with blanks for underscores
// ("America/New_York": "New York"); these names are ASCII and unique in the table.
// Coordinates are decimal degrees, north and east positive (astro/Place.h). Looking
// a city up by name ignores case and takes a blank for an underscore.
#pragma once

#include <QString>

#include <string_view>
#include <vector>

#include "astro/Place.h"

/// A principal city of a zone: "Berlin", "Europe/Berlin", and its place.
struct ZoneCity {
    QString city;
    QString zone;
    Place place;
};

/// Where tzdata keeps its list of zones with one principal city each.
inline constexpr const char* kZoneTabPath = "/usr/share/zoneinfo/zone1970.tab";
/// Where tzdata keeps its older table in the same columns: one row a country and
/// zone ("SJ +7800+01600 Arctic/Longyearbyen"), so a city in every country.
inline constexpr const char* kCountryZoneTabPath = "/usr/share/zoneinfo/zone.tab";

/// The cities of a zone1970.tab text: one a line that is not a comment, its
/// coordinates in ISO 6709 (±DDMM±DDDMM or ±DDMMSS±DDDMMSS) in the second
/// column, the zone in the third; the city is the zone's last part with blanks
/// for underscores ("America/New_York": "New York"). Lines it cannot read are
/// left out. Sorted by city.
std::vector<ZoneCity> ParseZoneTab(const QString& text);

/// ParseZoneTab of the file at path; empty when it cannot be read.
std::vector<ZoneCity> ReadZoneCities(const QString& path = QString::fromLatin1(kZoneTabPath));

/// The system's cities: ReadZoneCities() of kZoneTabPath, read once for the
/// process (empty when tzdata's table is missing).
const std::vector<ZoneCity>& SystemZoneCities();

/// The city that text names, by its city name ("new york", "New_York") or its
/// zone ("america/new_york"), case ignored, a blank the same as an underscore,
/// blanks around it ignored; nullptr when it names none.
const ZoneCity* FindZoneCity(const std::vector<ZoneCity>& cities, std::string_view text);

/// Up to three city names that text may have meant, best first: those a few
/// letters away (case ignored, one edit in four letters, 1 to 3), nearest first,
/// then by name. Empty when none is close.
std::vector<QString> SimilarCityNames(const std::vector<ZoneCity>& cities, std::string_view text);

/// The city whose coordinates are exactly place's latitude and longitude (the
/// place a city was chosen as), or nullptr.
const ZoneCity* ZoneCityAt(const std::vector<ZoneCity>& cities, const Place& place);

/// The named zone whose clock the people at place keep, as well as the tables
/// tell: the zone of the city of cities (zone1970.tab) at exactly place, else of
/// the nearest city of countryCities (zone.tab, whose cities lie in every country:
/// Svalbard keeps Berlin's time, not Helsinki's), else of the nearest of cities.
/// Empty when both lists are empty. Near a border it may be the neighbour's zone.
QString PlaceZoneName(const std::vector<ZoneCity>& cities, const std::vector<ZoneCity>& countryCities,
                      const Place& place);

/// PlaceZoneName of the system's two tables (each read once for the process).
QString PlaceZoneName(const Place& place);

/// The city nearest to place along the Earth's surface (taken as a sphere), or
/// nullptr when cities is empty. Ties go to the first in the list.
const ZoneCity* NearestZoneCity(const std::vector<ZoneCity>& cities, const Place& place);

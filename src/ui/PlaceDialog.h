// Main window: the Place dialog (Options > Place...), which sets where the user
// is: latitude and longitude typed in (decimal degrees or degrees and minutes),
// or the principal city of a time zone from the time-zone database's own list
// of coordinates (zone1970.tab of tzdata), filtered as the Time Zone dialog
// filters (part of a name, ignoring case; a blank matches an underscore). When
// no place is set it suggests the city of the selected named zone. OK takes the
// typed place and refuses a bad one with its one line; "No place" clears it.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "astro/Place.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// A principal city of a zone: "Berlin", "Europe/Berlin", and its place.
struct ZoneCity {
    QString city;
    QString zone;
    Place place;
};

/// Where tzdata keeps its list of zones with one principal city each.
inline constexpr const char* kZoneTabPath = "/usr/share/zoneinfo/zone1970.tab";

/// The cities of a zone1970.tab text: one a line that is not a comment, its
/// coordinates in ISO 6709 (±DDMM±DDDMM or ±DDMMSS±DDDMMSS) in the second
/// column, the zone in the third; the city is the zone's last part with blanks
/// for underscores ("America/New_York": "New York"). Lines it cannot read are
/// left out. Sorted by city.
std::vector<ZoneCity> ParseZoneTab(const QString& text);

/// ParseZoneTab of the file at path; empty when it cannot be read.
std::vector<ZoneCity> ReadZoneCities(const QString& path = QString::fromLatin1(kZoneTabPath));

class PlaceDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PlaceDialog(std::vector<ZoneCity> cities, QWidget* parent = nullptr);

    /// Ready to open again: the coordinates of current (empty when none); with
    /// none, the city of zoneName highlighted and its coordinates suggested.
    void prepare(const std::optional<Place>& current, const QString& zoneName);

    /// Sets the filter line; the list then shows the matching cities only.
    void setFilterText(const QString& text);
    /// The zones of the cities shown, top to bottom.
    QStringList visibleZones() const;
    /// Highlights the shown city of zone and fills in its coordinates; false when
    /// none is shown.
    bool highlightZone(const QString& zone);

    /// After OK: the place chosen; after No place: none, with cleared() true.
    std::optional<Place> chosenPlace() const { return chosen_; }
    bool cleared() const { return cleared_; }

    QLineEdit* coordinatesEdit = nullptr;
    QLineEdit* filterEdit = nullptr;
    QListWidget* cityList = nullptr;
    QLabel* problemLabel = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QPushButton* noPlaceButton = nullptr;

public slots:
    /// Takes the typed place; a bad one is refused with its line shown, and the
    /// dialog stays open.
    void accept() override;

private:
    void applyFilter();

    std::vector<ZoneCity> cities_;
    std::optional<Place> chosen_;
    bool cleared_ = false;
};

// Main window: the Place dialog (Options > Place...), which sets where the user
// is: latitude and longitude typed in (decimal degrees or degrees and minutes),
// or the principal city of a time zone from the time-zone database's own list
// of coordinates (zone1970.tab of tzdata, src/zones/ZoneCities.h), filtered as
// the Time Zone dialog filters (part of a name, ignoring case; a blank matches an
// underscore); a filter that leaves one city selects it. Coordinates are shown to
// 4 decimals (about 11 m); a place shown and left as it is keeps its exact value.
// When no place is set it suggests the city of the selected named zone. OK takes
// the typed place and refuses a bad one with its one line; "No place" clears it.
// With a city taken, "Use its time zone" (ticked at first) asks for its zone too.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "astro/Place.h"
#include "zones/ZoneCities.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// The text the dialog shows for place: decimal degrees to 4 decimals without
/// trailing zeros, the elevation (metres, to 1 decimal) only when not 0:
/// "52.5,13.3667", "-33.87,151.21,58".
QString PlaceEditText(const Place& place);

class PlaceDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PlaceDialog(std::vector<ZoneCity> cities, QWidget* parent = nullptr);

    /// Ready to open again: the coordinates of current (empty when none), its
    /// city highlighted when it is one; with none, the city of zoneName
    /// highlighted and its coordinates suggested.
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
    /// After OK: the city chosen (its coordinates left as shown), or none for
    /// typed coordinates.
    std::optional<ZoneCity> chosenCity() const { return chosenCity_; }
    /// After OK on a city: its zone is wanted as the window's zone too.
    bool useCityZone() const;

    QLineEdit* coordinatesEdit = nullptr;
    QLineEdit* filterEdit = nullptr;
    QListWidget* cityList = nullptr;
    QLabel* problemLabel = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QPushButton* noPlaceButton = nullptr;
    QCheckBox* useZoneCheck = nullptr;  // "Use its time zone"

public slots:
    /// Takes the typed place; a bad one is refused with its line shown, and the
    /// dialog stays open.
    void accept() override;

private:
    void applyFilter();
    // Shows place in the coordinates field, kept as shown_ with its city (-1 for none).
    void showPlace(const Place& place, int city);

    // What the coordinates field was given: while its text stays, OK takes this
    // place and city as they are, not the rounded text.
    struct Shown {
        QString text;
        Place place;
        int city = -1;  // index in cities_
    };

    std::vector<ZoneCity> cities_;
    std::optional<Shown> shown_;
    std::optional<Place> chosen_;
    std::optional<ZoneCity> chosenCity_;
    bool cleared_ = false;
};

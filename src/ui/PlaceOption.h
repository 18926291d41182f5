// Main window: the user's place as an option. Owns the Options > Place... command
// with its dialog, the "Show Altitude" check box (usable while a place is set),
// its legend bar, and the two stored options options::kPlace ("Place", the place
// as decimal degrees, "52.52,13.405", empty for no place) and options::kAltitude
// ("Altit" for Show Altitude). A stored place that ParsePlace refuses means no place,
// and its text stays in the store. With a place, ChartState::moonHorizon holds
// the ephemeris's horizon there and ChartState::placeClock the zone kept there
// (PlaceZoneName: the city's when one was taken, else the nearest city's), and a
// caption above the chart names the place ("Place: Berlin, 52.50° N 13.37° E",
// the city when the place is exactly one's); without one both are unset, the
// caption is hidden, and every chart and list is as it is without this option.
// Taking a city in the dialog with "Use its time zone" ticked asks the window
// for the city's zone (zoneWanted), as Options > Time Zone... would set it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "astro/Place.h"

class OptionSettings;
class PlaceDialog;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QWidget;
struct ChartState;

/// The place for the window's caption: "Berlin, 52.50° N 13.37° E" with the
/// city's name, "33.87° S 151.21° E" without one (degrees to 2 decimals).
QString PlaceCaption(const Place& place, const QString& city = QString());

class PlaceOption final : public QObject {
    Q_OBJECT
public:
    /// zoneName gives the selected named zone (empty for a fixed offset), whose
    /// city the dialog suggests; ephemerisFolder the folder of the ephemeris files;
    /// warn tells the user why the ephemeris cannot serve. The caption goes on
    /// captionParent (the client area), above the chart.
    PlaceOption(OptionSettings& settings, ChartState& state, QMenu* optionsMenu, QWidget* settingsFrame,
                QWidget* captionParent, std::function<QString()> zoneName, std::function<std::string()> ephemerisFolder,
                std::function<void(const QString&)> warn, QWidget* dialogParent);

    /// Takes the stored place and Show Altitude (at start-up, before the first chart).
    void restore();

    /// Show Altitude ticked while a place is set.
    bool showAltitude() const;

    /// Sets the place (or none), stores it and signals changed; false, changing
    /// nothing, when the ephemeris cannot serve it.
    bool choosePlace(const std::optional<Place>& place);

    const std::optional<Place>& place() const { return place_; }
    PlaceDialog* dialog() const { return dialog_; }

    QAction* mnuPlaceItem = nullptr;
    QCheckBox* chkAltitude = nullptr;
    QLabel* lblPlace = nullptr;  // the caption above the chart, shown with a place

signals:
    /// The place or Show Altitude changed: the chart wants a redraw.
    void changed();
    /// A city was taken with "Use its time zone": its zone ("America/New_York")
    /// should become the window's named zone.
    void zoneWanted(const QString& zone);

private:
    void openDialog();
    bool applyPlace(const std::optional<Place>& place);

    OptionSettings& settings_;
    ChartState& state_;
    std::function<QString()> zoneName_;
    std::function<std::string()> ephemerisFolder_;
    std::function<void(const QString&)> warn_;
    QWidget* dialogParent_;
    PlaceDialog* dialog_ = nullptr;
    std::optional<Place> place_;
};

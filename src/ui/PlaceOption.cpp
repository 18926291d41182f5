#include "ui/PlaceOption.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <cmath>
#include <utility>

#include "ephemeris/MoonHorizonSource.h"
#include "state/ChartPalette.h"
#include "state/ChartState.h"
#include "ui/OptionSettings.h"
#include "ui/PlaceDialog.h"
#include "ui/Twips.h"
#include "zones/NamedZone.h"
#include "zones/ZoneCities.h"

QString PlaceCaption(const Place& place, const QString& city) {
    auto part = [](double degrees, char positive, char negative) {
        return QStringLiteral("%1° %2")
            .arg(std::fabs(degrees), 0, 'f', 2)
            .arg(QLatin1Char(degrees < 0 ? negative : positive));
    };
    const QString coordinates = part(place.latitude, 'N', 'S') + QLatin1Char(' ') + part(place.longitude, 'E', 'W');
    return city.isEmpty() ? coordinates : city + QStringLiteral(", ") + coordinates;
}

PlaceOption::PlaceOption(OptionSettings& settings, ChartState& state, QMenu* optionsMenu, QWidget* settingsFrame,
                         QWidget* captionParent, std::function<QString()> zoneName,
                         std::function<std::string()> ephemerisFolder, std::function<void(const QString&)> warn,
                         QWidget* dialogParent)
    : QObject(dialogParent),
      settings_(settings),
      state_(state),
      zoneName_(std::move(zoneName)),
      ephemerisFolder_(std::move(ephemerisFolder)),
      warn_(std::move(warn)),
      dialogParent_(dialogParent) {
    mnuPlaceItem = optionsMenu->addAction(QStringLiteral("&Place..."));
    mnuPlaceItem->setToolTip(QStringLiteral("Where you are: moonrise, moonset and the Moon's altitude there"));
    connect(mnuPlaceItem, &QAction::triggered, this, &PlaceOption::openDialog);

    // Below Show Latitude, with the curve's colour beside it as its legend.
    chkAltitude = new QCheckBox(QStringLiteral("Show Altitude"), settingsFrame);
    chkAltitude->setObjectName(QStringLiteral("chkAltitude"));
    chkAltitude->setGeometry(TwipsRect(240, 5790, 1335, 225));
    chkAltitude->setToolTip(
        QStringLiteral("The Moon's altitude at your place on the intraday chart (Options > Place...)"));
    chkAltitude->setEnabled(false);
    auto* legend = new QWidget(settingsFrame);
    legend->setObjectName(QStringLiteral("altitudeLegend"));
    legend->setGeometry(TwipsToPixels(1590), TwipsToPixels(5895), TwipsToPixels(1935) - TwipsToPixels(1590), 2);
    SetBackground(legend, VbColour(chart::kOrange));
    // Above the chart's left edge, in the margin between the menu and the chart.
    lblPlace = new QLabel(captionParent);
    lblPlace->setObjectName(QStringLiteral("lblPlace"));
    lblPlace->setGeometry(TwipsRect(2400, 75, 9375, 255));
    lblPlace->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblPlace->setToolTip(
        QStringLiteral("Moonrise, moonset and the Moon's altitude are told for this place (Options > Place...)"));
    lblPlace->hide();
    connect(chkAltitude, &QCheckBox::toggled, this, [this](bool checked) {
        settings_.write(options::kAltitude, FlagText(checked));
        emit changed();
    });
}

void PlaceOption::restore() {
    const QSignalBlocker quiet(chkAltitude);
    chkAltitude->setChecked(settings_.value(options::kAltitude) == 1);
    const PlaceParse stored = settings_.value(options::kPlace);
    // A text that is no place is left in the store, and means no place.
    if (stored.place) applyPlace(stored.place);
}

bool PlaceOption::showAltitude() const { return place_.has_value() && chkAltitude->isChecked(); }

bool PlaceOption::applyPlace(const std::optional<Place>& place) {
    std::shared_ptr<const MoonHorizon> horizon;
    if (place) {
        try {
            horizon = ephemeris::OpenMoonHorizon(ephemerisFolder_(), *place);
        } catch (const std::exception& e) {
            if (warn_) warn_(QString::fromUtf8(e.what()));
            return false;
        }
    }
    place_ = place;
    state_.moonHorizon = std::move(horizon);
    state_.placeClock = place ? NamedZoneClock::Open(PlaceZoneName(*place).toStdString()) : nullptr;
    if (place_) {
        const ZoneCity* city = ZoneCityAt(SystemZoneCities(), *place_);
        lblPlace->setText(QStringLiteral("Place: ") + PlaceCaption(*place_, city ? city->city : QString()));
    }
    lblPlace->setVisible(place_.has_value());
    chkAltitude->setEnabled(place_.has_value());
    mnuPlaceItem->setToolTip(
        place_ ? QStringLiteral("Where you are: %1").arg(QString::fromStdString(PlaceDisplayText(*place_)))
               : QStringLiteral("Where you are: moonrise, moonset and the Moon's altitude there"));
    return true;
}

bool PlaceOption::choosePlace(const std::optional<Place>& place) {
    if (!applyPlace(place)) return false;
    settings_.write(options::kPlace, place ? QString::fromStdString(PlaceText(*place)) : QString());
    emit changed();
    return true;
}

void PlaceOption::openDialog() {
    if (!dialog_) {
        dialog_ = new PlaceDialog(SystemZoneCities(), dialogParent_);
        connect(dialog_, &QDialog::accepted, this, [this] {
            if (dialog_->cleared()) {
                choosePlace(std::nullopt);
            } else if (dialog_->chosenPlace() && choosePlace(dialog_->chosenPlace())) {
                if (dialog_->chosenCity() && dialog_->useCityZone()) emit zoneWanted(dialog_->chosenCity()->zone);
            }
        });
    }
    dialog_->prepare(place_, zoneName_ ? zoneName_() : QString());
    dialog_->open();
}

#include "ui/PlaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/Twips.h"
#include "ui/ZoneDialog.h"

namespace {

constexpr int kCityRole = Qt::UserRole;  // the row's index in cities_

// value to decimals places, without trailing zeros: "13.3667", "52.5", "0".
QString DecimalText(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

QString PlaceEditText(const Place& place) {
    // 4 decimals of a degree are 11 m or less, finer than zone1970.tab's seconds.
    constexpr int kDegreeDecimals = 4;
    QString text =
        DecimalText(place.latitude, kDegreeDecimals) + QLatin1Char(',') + DecimalText(place.longitude, kDegreeDecimals);
    if (place.elevationMetres != 0) text += QLatin1Char(',') + DecimalText(place.elevationMetres, 1);
    return text;
}

PlaceDialog::PlaceDialog(std::vector<ZoneCity> cities, QWidget* parent) : QDialog(parent), cities_(std::move(cities)) {
    setObjectName(QStringLiteral("PlaceDialog"));
    setWindowTitle(QStringLiteral("Place"));
    setFont(ControlFont());

    auto* coordinatesPrompt = new QLabel(QStringLiteral("&Latitude, longitude (elevation in metres):"), this);
    coordinatesEdit = new QLineEdit(this);
    coordinatesEdit->setObjectName(QStringLiteral("coordinatesEdit"));
    coordinatesEdit->setPlaceholderText(QStringLiteral("52.52,13.405 or 52°31'N 13°24'E"));
    coordinatesPrompt->setBuddy(coordinatesEdit);
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setWordWrap(true);
    problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));

    const ZoneFilterLine filter =
        ZoneFilterLine::Make(this, QStringLiteral("&Find a city:"), QStringLiteral("cityList"));
    filterEdit = filter.edit;
    cityList = filter.list;
    for (std::size_t i = 0; i < cities_.size(); ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(cities_[i].city, cities_[i].zone), cityList);
        item->setData(kCityRole, static_cast<int>(i));
    }

    useZoneCheck = new QCheckBox(QStringLiteral("&Use its time zone"), this);
    useZoneCheck->setObjectName(QStringLiteral("useZoneCheck"));
    useZoneCheck->setToolTip(QStringLiteral("A city taken from the list also becomes the window's time zone"));
    useZoneCheck->setChecked(true);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    noPlaceButton = buttons->addButton(QStringLiteral("&No place"), QDialogButtonBox::ResetRole);
    noPlaceButton->setObjectName(QStringLiteral("noPlaceButton"));
    auto* note = new QLabel(QStringLiteral("Moonrise, moonset and the Moon's altitude are told for this place. "
                                           "Cities are the time-zone database's own, one a zone."),
                            this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(coordinatesPrompt);
    layout->addWidget(coordinatesEdit);
    layout->addWidget(problemLabel);
    filter.addTo(layout);
    layout->addWidget(useZoneCheck);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(360, 460);

    connect(filterEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(cityList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item == nullptr || item->isHidden()) return;
        const int city = item->data(kCityRole).toInt();
        showPlace(cities_[city].place, city);
        problemLabel->clear();
    });
    connect(cityList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(coordinatesEdit, &QLineEdit::textEdited, this, [this] { problemLabel->clear(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &PlaceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlaceDialog::reject);
    connect(noPlaceButton, &QPushButton::clicked, this, [this] {
        chosen_.reset();
        chosenCity_.reset();
        cleared_ = true;
        QDialog::accept();
    });
}

void PlaceDialog::prepare(const std::optional<Place>& current, const QString& zoneName) {
    chosen_.reset();
    chosenCity_.reset();
    cleared_ = false;
    problemLabel->clear();
    filterEdit->clear();
    cityList->setCurrentRow(-1);
    shown_.reset();
    coordinatesEdit->clear();
    if (current) {
        const ZoneCity* city = current->elevationMetres == 0 ? ZoneCityAt(cities_, *current) : nullptr;
        if (city != nullptr) {
            highlightZone(city->zone);
        } else {
            showPlace(*current, -1);
        }
    } else if (!zoneName.isEmpty()) {
        highlightZone(zoneName);
    }
    coordinatesEdit->setFocus();
}

void PlaceDialog::showPlace(const Place& place, int city) {
    shown_ = Shown{PlaceEditText(place), place, city};
    coordinatesEdit->setText(shown_->text);
}

bool PlaceDialog::useCityZone() const { return useZoneCheck->isChecked(); }

void PlaceDialog::setFilterText(const QString& text) { filterEdit->setText(text); }

QStringList PlaceDialog::visibleZones() const {
    QStringList zones;
    for (int row = 0; row < cityList->count(); ++row) {
        const QListWidgetItem* item = cityList->item(row);
        if (!item->isHidden()) zones << cities_[item->data(kCityRole).toInt()].zone;
    }
    return zones;
}

bool PlaceDialog::highlightZone(const QString& zone) {
    for (int row = 0; row < cityList->count(); ++row) {
        QListWidgetItem* item = cityList->item(row);
        if (!item->isHidden() && cities_[item->data(kCityRole).toInt()].zone == zone) {
            cityList->setCurrentItem(item);
            cityList->scrollToItem(item);
            return true;
        }
    }
    return false;
}

void PlaceDialog::applyFilter() {
    const QString filter = filterEdit->text().trimmed();
    QListWidgetItem* only = nullptr;
    int shown = 0;
    for (int row = 0; row < cityList->count(); ++row) {
        QListWidgetItem* item = cityList->item(row);
        item->setHidden(!ZoneNameMatches(cities_[item->data(kCityRole).toInt()].zone, filter));
        if (!item->isHidden()) {
            only = item;
            ++shown;
        }
    }
    if (shown != 1 || filter.isEmpty()) return;
    if (cityList->currentItem() == only) {
        const int city = only->data(kCityRole).toInt();
        showPlace(cities_[city].place, city);
        problemLabel->clear();
    } else {
        cityList->setCurrentItem(only);
    }
}

void PlaceDialog::accept() {
    const QString text = coordinatesEdit->text().trimmed();
    if (shown_ && text == shown_->text) {
        chosen_ = shown_->place;
        if (shown_->city >= 0)
            chosenCity_ = cities_[static_cast<std::size_t>(shown_->city)];
        else
            chosenCity_.reset();
        cleared_ = false;
        QDialog::accept();
        return;
    }
    const PlaceParse parsed = ParsePlace(text.toStdString());
    if (!parsed.place) {
        problemLabel->setText(QString::fromStdString(parsed.problem));
        coordinatesEdit->setFocus();
        return;
    }
    chosen_ = parsed.place;
    chosenCity_.reset();
    cleared_ = false;
    QDialog::accept();
}

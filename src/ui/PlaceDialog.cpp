#include "ui/PlaceDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/Twips.h"

namespace {

constexpr int kCityRole = Qt::UserRole;  // the row's index in cities_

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

bool Matches(const ZoneCity& city, const QString& filter) {
    if (filter.isEmpty()) return true;
    QString zone = city.zone;
    zone.replace(QLatin1Char('_'), QLatin1Char(' '));
    return city.zone.contains(filter, Qt::CaseInsensitive) || zone.contains(filter, Qt::CaseInsensitive);
}

}  // namespace

std::vector<ZoneCity> ParseZoneTab(const QString& text) {
    std::vector<ZoneCity> cities;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 3) continue;
        const QString& coordinates = columns[1];
        // The longitude starts at the second sign.
        const qsizetype split = std::max(coordinates.indexOf(QLatin1Char('+'), 1), coordinates.indexOf(QLatin1Char('-'), 1));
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
    std::stable_sort(cities.begin(), cities.end(), [](const ZoneCity& a, const ZoneCity& b) {
        return QString::localeAwareCompare(a.city, b.city) < 0;
    });
    return cities;
}

std::vector<ZoneCity> ReadZoneCities(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return ParseZoneTab(QString::fromUtf8(file.readAll()));
}

PlaceDialog::PlaceDialog(std::vector<ZoneCity> cities, QWidget* parent)
    : QDialog(parent), cities_(std::move(cities)) {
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

    auto* findPrompt = new QLabel(QStringLiteral("&Find a city:"), this);
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterEdit->setPlaceholderText(QStringLiteral("part of a name, such as berlin"));
    filterEdit->setClearButtonEnabled(true);
    findPrompt->setBuddy(filterEdit);

    cityList = new QListWidget(this);
    cityList->setObjectName(QStringLiteral("cityList"));
    cityList->setSelectionMode(QAbstractItemView::SingleSelection);
    cityList->setUniformItemSizes(true);
    for (std::size_t i = 0; i < cities_.size(); ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(cities_[i].city, cities_[i].zone), cityList);
        item->setData(kCityRole, static_cast<int>(i));
    }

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
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findPrompt);
    findRow->addWidget(filterEdit, 1);
    layout->addLayout(findRow);
    layout->addWidget(cityList, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(360, 460);

    connect(filterEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(cityList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item == nullptr || item->isHidden()) return;
        coordinatesEdit->setText(QString::fromStdString(PlaceText(cities_[item->data(kCityRole).toInt()].place)));
        problemLabel->clear();
    });
    connect(cityList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(coordinatesEdit, &QLineEdit::textEdited, this, [this] { problemLabel->clear(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &PlaceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlaceDialog::reject);
    connect(noPlaceButton, &QPushButton::clicked, this, [this] {
        chosen_.reset();
        cleared_ = true;
        QDialog::accept();
    });
}

void PlaceDialog::prepare(const std::optional<Place>& current, const QString& zoneName) {
    chosen_.reset();
    cleared_ = false;
    problemLabel->clear();
    filterEdit->clear();
    cityList->setCurrentRow(-1);
    coordinatesEdit->setText(current ? QString::fromStdString(PlaceText(*current)) : QString());
    if (!current && !zoneName.isEmpty()) highlightZone(zoneName);
    coordinatesEdit->setFocus();
}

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
    for (int row = 0; row < cityList->count(); ++row) {
        QListWidgetItem* item = cityList->item(row);
        item->setHidden(!Matches(cities_[item->data(kCityRole).toInt()], filter));
    }
}

void PlaceDialog::accept() {
    const PlaceParse parsed = ParsePlace(coordinatesEdit->text().trimmed().toStdString());
    if (!parsed.place) {
        problemLabel->setText(QString::fromStdString(parsed.problem));
        coordinatesEdit->setFocus();
        return;
    }
    chosen_ = parsed.place;
    cleared_ = false;
    QDialog::accept();
}

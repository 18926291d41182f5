#include "ui/OptionSettings.h"

#include <cassert>
#include <utility>

#include "zones/NamedZone.h"

namespace {

QString OptKey(const QString& key) { return QStringLiteral("Opt/") + key; }

constexpr int kDefaultTimeZoneIndex = 12;
constexpr int kLastTimeZoneIndex = 25;

}  // namespace

OptionSettings::OptionSettings(std::shared_ptr<SettingsFile> store) : store_(std::move(store)) {}

QString OptionSettings::read(const QString& key, const QString& defaultText) const {
    if (!store_) return defaultText;
    const QVariant value = store_->value(OptKey(key));
    return value.isValid() ? value.toString() : defaultText;
}

bool OptionSettings::write(const QString& key, const QString& text) {
    if (!store_) return false;
    store_->setValue(OptKey(key), text);
    if (store_->sync()) return true;
    tellProblem();
    return false;
}

void OptionSettings::tellProblem() {
    if (told_ || !store_ || store_->problem().isEmpty() || !warn_) return;
    told_ = true;
    warn_(QStringLiteral("Options will not be saved: %1.").arg(store_->problem()));
}

int TimeZoneIndexFromText(const QString& text) {
    bool ok = false;
    const int index = text.trimmed().toInt(&ok);
    if (!ok || index < 0 || index > kLastTimeZoneIndex) return kDefaultTimeZoneIndex;
    return index;
}

int TimeZoneIndexFromText(const QString& text, bool namedZoneKnown) {
    if (namedZoneKnown) {
        bool ok = false;
        if (text.trimmed().toInt(&ok) == kNamedZoneIndex && ok) return kNamedZoneIndex;
    }
    return TimeZoneIndexFromText(text);
}

std::shared_ptr<const NamedZoneClock> NamedZoneFromText(const QString& text) {
    // A lone surrogate comes out as U+FFFD, which no zone name holds.
    return NamedZoneClock::Open(text.toStdString());
}

int OffByDefaultValueFromText(const QString& text) { return text == QStringLiteral("1") ? 1 : 0; }

int CheckValueFromText(const QString& text) {
    if (text == QStringLiteral("0")) return 0;
    return 1;
}

PlaceParse PlaceFromText(const QString& text) { return ParsePlace(text.trimmed().toStdString()); }

QString FlagText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

std::optional<float> TimeZoneItemOffset(int index) {
    assert(index >= 0 && index <= kNamedZoneIndex);
    if (index == kNamedZoneIndex) return std::nullopt;
    float offset = static_cast<float>(index - 12);
    // Item 18 is India's +5:30; the items after it are one hour less than index - 12.
    if (offset == 6)
        offset = 5.5F;
    else if (offset > 6)
        offset -= 1;
    return offset;
}

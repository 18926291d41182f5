// Main window: the stored options (section "Opt" of the settings store) and the
// window's size (section "Window").
//
// The options are the rows of one table below (StoredOption: key, default text,
// the rule that reads a stored text), which load and save both go through. Every
// write is flushed to the store at once. Texts the program never writes are not
// trusted: the rules give the defaults' values for them. When the store cannot
// keep the options (its file is a FIFO, a device or a folder, or cannot be
// written), the user is told once, and the options chosen hold until the window
// closes.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "astro/Place.h"
#include "ui/SettingsFile.h"

class NamedZoneClock;

// The time-zone list's item that holds the named zone, after the 26 fixed offsets.
inline constexpr int kNamedZoneIndex = 26;

// The time-zone index 0..25 that a stored "TZ" text selects; 12 ("0 (GMT, UT)")
// for anything that is not a whole number in that range.
int TimeZoneIndexFromText(const QString& text);

// The same, but 26 (kNamedZoneIndex) is accepted as well when namedZoneKnown: the
// stored "Zone" names a zone of the system's database.
int TimeZoneIndexFromText(const QString& text, bool namedZoneKnown);

// The named zone of a stored "Zone" text: exactly a name of ZoneNames() (same case,
// no blank or other character around it); nullptr for any other text, such as rule
// text ("UTC+2") that the time-zone library would read as some zone.
std::shared_ptr<const NamedZoneClock> NamedZoneFromText(const QString& text);

// The check-box value 0 or 1 of a stored "Latit", "Declin" or "Altit" text; 1 for anything
// other than "0" and "1".
int CheckValueFromText(const QString& text);

// 1 for a stored text "1"; 0 for anything else, missing included: the options
// that are off unless chosen, "Ephem" (so that the model stays the default) and
// "More".
int OffByDefaultValueFromText(const QString& text);

// The place of a stored "Place" text, read by ParsePlace with the blanks around it
// left out; a text that is no place gives no place (and its problem).
PlaceParse PlaceFromText(const QString& text);

// The text a check box or a checkable menu item is stored as: "1" or "0".
QString FlagText(bool checked);

// The clock that item index (0..26) of the time-zone list selects: the fixed
// offset in hours east of UT for the 26 offsets, item i standing for i - 12
// hours except that item 18 is India's +5:30 and the items after it are one hour
// less than i - 12; nothing for kNamedZoneIndex, whose clock is the named zone
// (and which leaves the chart's offset as it was).
std::optional<float> TimeZoneItemOffset(int index);

// One option of section "Opt": its key, the text that stands for it while none is
// stored, and the rule that reads a stored text.
template <typename Value>
struct StoredOption {
    const char* key;
    const char* defaultText;
    Value (*fromText)(const QString& text);
};

// The options: the one home of their keys and defaults.
namespace options {
// The time-zone list's index "0".."25", or "26" for the named zone (which
// TimeZoneIndexFromText(text, true) takes).
inline constexpr StoredOption<int> kTimeZone{"TZ", "12", TimeZoneIndexFromText};
// The name of the named zone last chosen ("Europe/Berlin").
inline constexpr StoredOption<std::shared_ptr<const NamedZoneClock>> kZone{"Zone", "", NamedZoneFromText};
// Show Latitude and Show Declination: "1" or "0".
inline constexpr StoredOption<int> kLatitude{"Latit", "1", CheckValueFromText};
inline constexpr StoredOption<int> kDeclination{"Declin", "1", CheckValueFromText};
// Curves from the Ephemeris: "1" for the ephemeris, "0" for the model.
inline constexpr StoredOption<int> kEphemeris{"Ephem", "0", OffByDefaultValueFromText};
// More in the Lists: "1" when the lists show more than the designed events.
inline constexpr StoredOption<int> kMore{"More", "0", OffByDefaultValueFromText};
// The place as decimal degrees ("52.52,13.405"), empty for no place.
inline constexpr StoredOption<PlaceParse> kPlace{"Place", "", PlaceFromText};
// Show Altitude: "1" or "0".
inline constexpr StoredOption<int> kAltitude{"Altit", "1", CheckValueFromText};
}  // namespace options

// The window's size, outside "Opt": whole pixels of the window's frame-less size.
inline constexpr char kWindowWidthKey[] = "Window/Width";
inline constexpr char kWindowHeightKey[] = "Window/Height";

class OptionSettings {
public:
    explicit OptionSettings(std::shared_ptr<SettingsFile> store);

    // The stored text of key in section "Opt", or defaultText when there is none.
    QString read(const QString& key, const QString& defaultText) const;
    // Stores text under key in section "Opt" and writes the file. Returns false
    // when the file does not hold it; the user is then told (once).
    bool write(const QString& key, const QString& text);

    // The stored text of option, or its default text when there is none.
    template <typename Value>
    QString text(const StoredOption<Value>& option) const {
        return read(QString::fromLatin1(option.key), QString::fromLatin1(option.defaultText));
    }
    // The option's value, read from its stored text or its default.
    template <typename Value>
    Value value(const StoredOption<Value>& option) const {
        return option.fromText(text(option));
    }
    // Stores text as option, as write(key, text) does.
    template <typename Value>
    bool write(const StoredOption<Value>& option, const QString& text) {
        return write(QString::fromLatin1(option.key), text);
    }

    // Where the one message that options will not be saved goes.
    void setWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }
    // Tells the user, unless told already, when the store cannot keep the options.
    void tellProblem();

private:
    std::shared_ptr<SettingsFile> store_;
    std::function<void(const QString&)> warn_;
    bool told_ = false;
};

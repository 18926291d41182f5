// Main window: the stored options (section "Opt" of the settings store).
//
// Keys and texts: "TZ" the time-zone list's index "0".."25", or "26" for the named
// zone; "Zone" the name of the named zone last chosen ("Europe/Berlin"); "Latit"
// and "Declin" the values "0" or "1" of "Show Latitude" and "Show Declination";
// "Ephem" "1" when the curves come from the ephemeris, "0" from the model; "More" "1"
// when the lists show more than the designed events, "0" when not. Every write is
// flushed to the store at once. Texts the program never writes are not trusted:
// the parse functions give the defaults for them. When the store cannot keep the
// options (its file is a FIFO, a device or a folder, or cannot be written), the
// user is told once, and the options chosen hold until the window closes.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>

#include "ui/SettingsFile.h"

class NamedZoneClock;

class OptionSettings {
public:
    explicit OptionSettings(std::shared_ptr<SettingsFile> store);

    // The stored text of key in section "Opt", or defaultText when there is none.
    QString read(const QString& key, const QString& defaultText) const;
    // Stores text under key in section "Opt" and writes the file. Returns false
    // when the file does not hold it; the user is then told (once).
    bool write(const QString& key, const QString& text);

    // Where the one message that options will not be saved goes.
    void setWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }
    // Tells the user, unless told already, when the store cannot keep the options.
    void tellProblem();

private:
    std::shared_ptr<SettingsFile> store_;
    std::function<void(const QString&)> warn_;
    bool told_ = false;
};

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

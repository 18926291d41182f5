// A selection held in plain values, for the headless command and the tests.
#pragma once

#include "astro/DayNumbers.h"
#include "state/ChartControls.h"

struct FixedSelection final : ChartSelection {
    int day = 1;
    int month = 1;  // 1..12
    int year = 2000;
    bool declination = true;
    bool latitude = true;
    bool more = false;      // View > More in the Lists
    bool altitude = false;  // Show Altitude (drawn only with a place set)

    std::string dayCaption() const override { return std::to_string(day); }
    int monthIndex() const override { return month - 1; }
    std::string monthText() const override { return monthName(month); }
    std::string monthCaption() const override { return monthName(month); }
    std::string yearCaption() const override { return std::to_string(year); }
    int monthLength() const override { return MonthLength(year, month); }
    bool showDeclination() const override { return declination; }
    bool showLatitude() const override { return latitude; }
    bool moreInLists() const override { return more; }
    bool showAltitude() const override { return altitude; }

    static std::string monthName(int month1to12) {
        return (month1to12 >= 1 && month1to12 <= 12) ? MonthName(month1to12) : std::string();
    }
};

// The selection that the chart reads from the window's controls at every redraw,
// and the three texts that a redraw hands back to the window.
//
// The window implements both over its real controls; selwick-cli and the tests use
// FixedSelection and TextCapture. Plain C++, no Qt.
#pragma once

#include <string>

// What the redraw reads from the controls. Values are read afresh at every call.
class ChartSelection {
public:
    virtual ~ChartSelection() = default;
    virtual std::string dayCaption() const = 0;    // Label15: "1".."31"
    virtual int monthIndex() const = 0;            // List2 selected index, 0..11
    virtual std::string monthText() const = 0;     // List2 selected text: "January".."December"
    virtual std::string monthCaption() const = 0;  // Label14: the month name
    virtual std::string yearCaption() const = 0;   // Label13: "1900".."2100"
    virtual int monthLength() const = 0;           // HScroll1 maximum, 28..31
    virtual bool showDeclination() const = 0;      // Check1(0) ticked
    virtual bool showLatitude() const = 0;         // Check1(1) ticked
    // View > More in the Lists ticked: the lists add the quarters, the seasons
    // and the Moon's phase, illumination and age. Off unless a selection says so.
    virtual bool moreInLists() const { return false; }
    // Show Altitude ticked: with a place set (ChartState::moonHorizon) the
    // intraday chart adds the Moon's altitude there. Off unless a selection says so.
    virtual bool showAltitude() const { return false; }
};

// Where the redraw writes the date caption and the two event lists.
class DayEventTexts {
public:
    virtual ~DayEventTexts() = default;
    virtual void setDateCaption(const std::string& text) = 0;   // Label5
    virtual void setLunarEvents(const std::string& text) = 0;   // Text1
    virtual void setPlanetEvents(const std::string& text) = 0;  // Text2
};

// Keeps the last texts a redraw wrote.
struct TextCapture final : DayEventTexts {
    std::string dateCaption, lunarEvents, planetEvents;
    void setDateCaption(const std::string& text) override { dateCaption = text; }
    void setLunarEvents(const std::string& text) override { lunarEvents = text; }
    void setPlanetEvents(const std::string& text) override { planetEvents = text; }
};

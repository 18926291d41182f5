// The export of an eclipse at a place: the JSON object localEclipse (a lunar
// eclipse seen in part, a solar one seen whole, one not seen) and the iCalendar
// DESCRIPTION with the list's local line; an event without it is written as before.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "export/ExportFormats.h"

namespace {

using Visibility = LocalEclipse::Visibility;

// The Julian date (UT) of 2025-09-07 0:00 UT plus hours.
double September7(double hours) { return 2460925.5 + hours / 24; }

EventExport OneEclipse(const std::optional<LocalEclipse>& here, const std::string& localLine) {
    EventExport events;
    events.first = {2025, 9, 7};
    events.last = {2025, 9, 7};
    events.zone = "Europe/Madrid";
    ExportedEvent full;
    full.julianDate = September7(18.15);
    full.utSeconds = UtSecondsOf(full.julianDate);
    full.offsetSeconds = 7200;
    full.category = "phase";
    full.kind = "full";
    full.body = "Moon";
    full.info = ParseEventInfo("359000 km, total lunar eclipse, visible here");
    full.line = "Full Moon (359000 km, total lunar eclipse, visible here) at 20:09";
    full.localEclipse = here;
    full.localLine = localLine;
    events.events = {full};
    return events;
}

// iCalendar text with its folded lines joined again (RFC 5545, 3.1).
std::string Unfolded(const std::string& ics) {
    std::string unfolded;
    for (std::size_t i = 0; i < ics.size(); ++i) {
        if (ics.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += ics[i];
    }
    return unfolded;
}

QJsonObject LocalObject(const EventExport& events) {
    const QJsonArray json = QJsonDocument::fromJson(RenderEvents(events, ExportFormat::Json)).array();
    EXPECT_EQ(json.size(), 1);
    return json[0].toObject()[QStringLiteral("localEclipse")].toObject();
}

TEST(LocalEclipseExport, LunarSeenInPart) {
    LocalEclipse e;
    e.found = true;
    e.lunar = true;
    e.kind = "total";
    e.beginUt = September7(15 + 28.4 / 60);
    e.partialBeginUt = September7(16 + 27.1 / 60);
    e.totalBeginUt = September7(17 + 30.75 / 60);
    e.maximumUt = September7(18 + 11.83 / 60);
    e.totalEndUt = September7(18 + 52.9 / 60);
    e.partialEndUt = September7(19 + 56.58 / 60);
    e.endUt = September7(20 + 55.15 / 60);
    e.magnitude = 1.362133;
    e.altitude = -0.2149;
    e.visibility = Visibility::Partly;
    e.seenFromUt = September7(18 + 11.77 / 60);
    e.seenUntilUt = e.endUt;
    e.seenPhase = "total";
    const QJsonObject o = LocalObject(OneEclipse(e, "Total lunar eclipse here, total phase visible after moonrise at 20:11"));
    EXPECT_EQ(o["kind"].toString(), "total");
    EXPECT_EQ(o["visible"].toString(), "partly");
    EXPECT_EQ(o["begin"].toString(), "2025-09-07T15:28:24Z");
    EXPECT_EQ(o["partialBegin"].toString(), "2025-09-07T16:27:06Z");
    EXPECT_EQ(o["totalBegin"].toString(), "2025-09-07T17:30:45Z");
    EXPECT_EQ(o["maximum"].toString(), "2025-09-07T18:11:50Z");
    EXPECT_EQ(o["totalEnd"].toString(), "2025-09-07T18:52:54Z");
    EXPECT_EQ(o["partialEnd"].toString(), "2025-09-07T19:56:35Z");
    EXPECT_EQ(o["end"].toString(), "2025-09-07T20:55:09Z");
    EXPECT_EQ(o["magnitude"].toDouble(), 1.3621);
    EXPECT_EQ(o["altitude"].toDouble(), -0.2);
    EXPECT_EQ(o["seenFrom"].toString(), "2025-09-07T18:11:46Z");
    EXPECT_EQ(o["seenUntil"].toString(), o["end"].toString());
    EXPECT_EQ(o["seenPhase"].toString(), "total");
    EXPECT_FALSE(o.contains(QStringLiteral("obscuration")));
    EXPECT_FALSE(o.contains(QStringLiteral("seenMagnitude")));

    // The DESCRIPTION: the event's line, the local line, the local time.
    const std::string ics =
        RenderEvents(OneEclipse(e, "Total lunar eclipse here, total phase visible after moonrise at 20:11"),
                     ExportFormat::Ics)
            .toStdString();
    const std::string unfolded = Unfolded(ics);
    EXPECT_NE(unfolded.find("\r\nDESCRIPTION:Full Moon (359000 km\\, total lunar eclipse\\, visible here) at "
                            "20:09\\nTotal lunar eclipse here\\, total phase visible after moonrise at 20:11\\nLocal "
                            "time 2025-09-07T20:09:00+02:00 (Europe/Madrid)\r\n"),
              std::string::npos)
        << unfolded;
}

TEST(LocalEclipseExport, SolarSeenWholeAndNotSeen) {
    LocalEclipse e;
    e.found = true;
    e.kind = "total";
    e.beginUt = September7(17 + 23.3 / 60);
    e.totalBeginUt = September7(18 + 40.72 / 60);
    e.maximumUt = September7(18 + 42.65 / 60);
    e.totalEndUt = September7(18 + 44.58 / 60);
    e.endUt = September7(20 + 2.7 / 60);
    e.magnitude = 1.01532;
    e.obscuration = 1;
    e.altitude = 64.62;
    e.visibility = Visibility::Whole;
    e.seenFromUt = e.beginUt;
    e.seenUntilUt = e.endUt;
    e.seenMagnitude = 1.01532;
    const QJsonObject o = LocalObject(OneEclipse(e, "Total solar eclipse here"));
    EXPECT_EQ(o["visible"].toString(), "whole");
    EXPECT_EQ(o["totalBegin"].toString(), "2025-09-07T18:40:43Z");
    EXPECT_EQ(o["magnitude"].toDouble(), 1.0153);
    EXPECT_EQ(o["obscuration"].toDouble(), 1);
    EXPECT_EQ(o["altitude"].toDouble(), 64.6);
    EXPECT_EQ(o["seenMagnitude"].toDouble(), 1.0153);
    EXPECT_FALSE(o.contains(QStringLiteral("partialBegin")));
    EXPECT_FALSE(o.contains(QStringLiteral("seenPhase")));

    // Outside the penumbra: every instant and number null.
    const QJsonObject none = LocalObject(OneEclipse(LocalEclipse{}, "Not visible here"));
    EXPECT_EQ(none["visible"].toString(), "no");
    for (const char* key : {"kind", "begin", "totalBegin", "maximum", "totalEnd", "end", "magnitude", "obscuration",
                            "altitude", "seenFrom", "seenUntil", "seenMagnitude"})
        EXPECT_TRUE(none.contains(QLatin1String(key)) && none[QLatin1String(key)].isNull()) << key;

    // Without a place, no object and the DESCRIPTION as before.
    const EventExport plain = OneEclipse(std::nullopt, "");
    const QJsonArray json = QJsonDocument::fromJson(RenderEvents(plain, ExportFormat::Json)).array();
    EXPECT_FALSE(json[0].toObject().contains(QStringLiteral("localEclipse")));
    EXPECT_NE(Unfolded(RenderEvents(plain, ExportFormat::Ics).toStdString()).find("at 20:09\\nLocal time"),
              std::string::npos);
}

}  // namespace

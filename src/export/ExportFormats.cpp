#include "export/ExportFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <csv.h>
#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "SelwickProject.h"
#include "astro/NumberText.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The instant as a libical UTC time (DTSTART and DTSTAMP end in "Z").
icaltimetype IcalUtc(std::int64_t utSeconds) {
    std::int64_t days = utSeconds / kSecondsPerDay;
    std::int64_t second = utSeconds % kSecondsPerDay;
    if (second < 0) {
        second += kSecondsPerDay;
        --days;
    }
    const CivilDate d = CivilFromDays(days);
    icaltimetype t = icaltime_null_time();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = static_cast<int>(second / 3600);
    t.minute = static_cast<int>(second % 3600 / 60);
    t.second = static_cast<int>(second % 60);
    t.is_date = 0;
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

std::string DayText(const CivilDate& d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Appends libical's text of component to out.
void AppendIcal(QByteArray& out, icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    out.append(text);
    icalmemory_free_buffer(text);
}

// One VEVENT whose properties are set anew for each event: libical writes every
// event from the same component, without building the whole calendar in memory
// first (which costs it more than the writing itself).
class EventComponent {
public:
    explicit EventComponent(int alarmMinutes) : event_(icalcomponent_new(ICAL_VEVENT_COMPONENT)) {
        icalcomponent* e = event_.get();
        uid_ = Add(icalproperty_new_uid(""));
        dtstamp_ = Add(icalproperty_new_dtstamp(IcalUtc(0)));
        dtstart_ = Add(icalproperty_new_dtstart(IcalUtc(0)));
        summary_ = Add(icalproperty_new_summary(""));
        description_ = Add(icalproperty_new_description(""));
        categories_ = Add(icalproperty_new_categories(""));
        icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (alarmMinutes >= 0) {
            // A reminder that shows the summary alarmMinutes before the event.
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            trigger.duration = icaldurationtype_from_int(-alarmMinutes * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            alarmDescription_ = icalproperty_new_description("");
            icalcomponent_add_property(alarm, alarmDescription_);
            icalcomponent_add_component(e, alarm);
        }
    }

    void AppendTo(QByteArray& out, const ExportedEvent& e, const std::string& zone) {
        icalproperty_set_uid(uid_, EventUid(e).c_str());
        // The event's information was last revised when its file was written.
        icalproperty_set_dtstamp(dtstamp_, IcalUtc(e.revisedUtSeconds != 0 ? e.revisedUtSeconds : e.utSeconds));
        icalproperty_set_dtstart(dtstart_, IcalUtc(e.utSeconds));
        const std::string summary = EventSummary(e);
        icalproperty_set_summary(summary_, summary.c_str());
        if (alarmDescription_ != nullptr) icalproperty_set_description(alarmDescription_, summary.c_str());
        // At a place an eclipse's description adds the list's line of what is seen there.
        const std::string description = e.line + (e.localLine.empty() ? "" : "\n" + e.localLine) + "\nLocal time " +
                                        LocalText(e.utSeconds, e.offsetSeconds) + " (" + zone + ")";
        icalproperty_set_description(description_, description.c_str());
        icalproperty_set_categories(categories_, e.category.c_str());
        AppendIcal(out, event_.get());
    }

private:
    icalproperty* Add(icalproperty* property) {
        icalcomponent_add_property(event_.get(), property);
        return property;
    }

    Component event_;
    icalproperty* uid_ = nullptr;
    icalproperty* dtstamp_ = nullptr;
    icalproperty* dtstart_ = nullptr;
    icalproperty* summary_ = nullptr;
    icalproperty* description_ = nullptr;
    icalproperty* categories_ = nullptr;
    icalproperty* alarmDescription_ = nullptr;  // the VALARM's, when there is one
};

QByteArray RenderIcs(const EventExport& events, int alarmMinutes) {
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* cal = calendar.get();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Selwick//Selwick " SELWICK_VERSION " events//EN"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    const std::string name = "Selwick events " + DayText(events.first) + " to " + DayText(events.last);
    icalproperty* calName = icalproperty_new_x(name.c_str());
    icalproperty_set_x_name(calName, "X-WR-CALNAME");
    icalcomponent_add_property(cal, calName);

    // The calendar as libical writes it without components, its events (each as
    // libical writes it) set in before its closing line.
    QByteArray frame;
    AppendIcal(frame, cal);
    static constexpr char kEnd[] = "END:VCALENDAR\r\n";
    const qsizetype endAt = frame.lastIndexOf(kEnd);
    QByteArray out = frame.left(endAt);
    out.reserve(static_cast<qsizetype>(events.events.size()) * 330 + frame.size());
    EventComponent component(alarmMinutes);
    for (const ExportedEvent& e : events.events) component.AppendTo(out, e, events.zone);
    out.append(frame.mid(endAt));
    return out;
}

// The header row and the fields of a record, in the same order.
constexpr const char* kColumns[] = {"uid",  "utc",   "julianDate", "local",    "zone",    "category", "kind",
                                    "body", "value", "unit",       "moonSize", "eclipse", "summary",  "line"};

}  // namespace

void AppendCsvRecord(QByteArray& out, const std::string* fields, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.append(',');
        const std::string& field = fields[i];
        const std::size_t size = csv_write(nullptr, 0, field.data(), field.size());
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(size));
        csv_write(out.data() + at, size, field.data(), field.size());
    }
    out.append("\r\n");
}

namespace {

QByteArray RenderCsv(const EventExport& events) {
    constexpr std::size_t kCount = std::size(kColumns);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(events.events.size()) * 260 + 200);
    std::string fields[kCount];
    for (std::size_t i = 0; i < kCount; ++i) fields[i] = kColumns[i];
    AppendCsvRecord(out, fields, kCount);
    for (const ExportedEvent& e : events.events) {
        fields[0] = EventUid(e);
        fields[1] = UtcText(e.utSeconds);
        fields[2] = ShortestText(e.julianDate);
        fields[3] = LocalText(e.utSeconds, e.offsetSeconds);
        fields[4] = events.zone;
        fields[5] = e.category;
        fields[6] = e.kind;
        fields[7] = e.body;
        fields[8] = e.info.valueText;
        fields[9] = e.info.unit;
        fields[10] = e.info.moonSize;
        fields[11] = e.info.eclipse;
        fields[12] = EventSummary(e);
        fields[13] = e.line;
        AppendCsvRecord(out, fields, kCount);
    }
    return out;
}

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QJsonValue TextOrNull(const std::string& text) { return text.empty() ? QJsonValue() : QJsonValue(Utf8(text)); }

// A number rounded to places decimals, as JSON writes it shortest.
double Rounded(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// The eclipse as the place sees it: the kind there, whether it is seen (whole,
// partly, no), the instants in UT (null where there is none), the magnitudes and
// the altitude at greatest eclipse, and the part seen.
QJsonObject LocalEclipseObject(const LocalEclipse& l) {
    auto instant = [](double jdUt) { return jdUt == 0 ? QJsonValue() : QJsonValue(Utf8(UtcText(UtSecondsOf(jdUt)))); };
    auto number = [&](double value, int places) { return l.found ? QJsonValue(Rounded(value, places)) : QJsonValue(); };
    QJsonObject o;
    o.insert(QStringLiteral("kind"), TextOrNull(l.kind));
    o.insert(QStringLiteral("visible"), l.visibility == LocalEclipse::Visibility::Whole    ? QStringLiteral("whole")
                                        : l.visibility == LocalEclipse::Visibility::Partly ? QStringLiteral("partly")
                                                                                           : QStringLiteral("no"));
    o.insert(QStringLiteral("begin"), instant(l.beginUt));
    o.insert(QStringLiteral("totalBegin"), instant(l.totalBeginUt));
    o.insert(QStringLiteral("maximum"), instant(l.found ? l.maximumUt : 0));
    o.insert(QStringLiteral("totalEnd"), instant(l.totalEndUt));
    o.insert(QStringLiteral("end"), instant(l.endUt));
    o.insert(QStringLiteral("magnitude"), number(l.magnitude, 4));
    o.insert(QStringLiteral("altitude"), number(l.altitude, 1));
    o.insert(QStringLiteral("seenFrom"), instant(l.seenFromUt));
    o.insert(QStringLiteral("seenUntil"), instant(l.seenUntilUt));
    if (l.lunar) {
        o.insert(QStringLiteral("partialBegin"), instant(l.partialBeginUt));
        o.insert(QStringLiteral("partialEnd"), instant(l.partialEndUt));
        o.insert(QStringLiteral("seenPhase"), TextOrNull(l.seenPhase));
    } else {
        o.insert(QStringLiteral("obscuration"), number(l.obscuration, 4));
        o.insert(QStringLiteral("seenMagnitude"), l.visible() ? QJsonValue(Rounded(l.seenMagnitude, 4)) : QJsonValue());
    }
    return o;
}

QByteArray RenderJson(const EventExport& events) {
    QJsonArray array;
    const QString zone = Utf8(events.zone);
    for (const ExportedEvent& e : events.events) {
        QJsonObject o;
        o.insert(QStringLiteral("uid"), Utf8(EventUid(e)));
        o.insert(QStringLiteral("utc"), Utf8(UtcText(e.utSeconds)));
        o.insert(QStringLiteral("julianDate"), e.julianDate);
        o.insert(QStringLiteral("local"), Utf8(LocalText(e.utSeconds, e.offsetSeconds)));
        o.insert(QStringLiteral("zone"), zone);
        o.insert(QStringLiteral("category"), Utf8(e.category));
        o.insert(QStringLiteral("kind"), TextOrNull(e.kind));
        o.insert(QStringLiteral("body"), Utf8(e.body));
        o.insert(QStringLiteral("value"), e.info.hasValue ? QJsonValue(e.info.value) : QJsonValue());
        o.insert(QStringLiteral("unit"), TextOrNull(e.info.unit));
        o.insert(QStringLiteral("moonSize"), TextOrNull(e.info.moonSize));
        o.insert(QStringLiteral("eclipse"), TextOrNull(e.info.eclipse));
        o.insert(QStringLiteral("summary"), Utf8(EventSummary(e)));
        o.insert(QStringLiteral("line"), Utf8(e.line));
        if (e.localEclipse) o.insert(QStringLiteral("localEclipse"), LocalEclipseObject(*e.localEclipse));
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "ics") return ExportFormat::Ics;
    if (lower == "csv") return ExportFormat::Csv;
    if (lower == "json") return ExportFormat::Json;
    return std::nullopt;
}

std::optional<ExportFormat> ExportFormatOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return ExportFormatNamed(name.substr(dot + 1));
}

const char* ExportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Ics: return "ics";
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Json: return "json";
    }
    return "";
}

QByteArray RenderEvents(const EventExport& events, ExportFormat format, int alarmMinutes) {
    switch (format) {
    case ExportFormat::Ics: return RenderIcs(events, alarmMinutes);
    case ExportFormat::Csv: return RenderCsv(events);
    case ExportFormat::Json: return RenderJson(events);
    }
    return {};
}

std::string UnwritableReason(const EventExport& events, ExportFormat format) {
    if (format != ExportFormat::Ics || !events.events.empty()) return {};
    return "no events from " + DayText(events.first) + " to " + DayText(events.last) + " to write as iCalendar";
}

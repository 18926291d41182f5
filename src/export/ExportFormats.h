// Event export: the three file formats (written by the one output writer,
// src/output).
//
// iCalendar is written by libical: one VEVENT for each event, DTSTART in UTC and
// no end or duration, CRLF line endings, lines folded at 75 octets. CSV is
// written with libcsv (every field quoted, RFC 4180) under a header row; JSON by
// Qt's QJsonDocument as one array of objects. All three hold the same fields:
// see docs/export.md.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

#include "export/EventExport.h"

enum class ExportFormat { Ics, Csv, Json };

// The format of a --format name ("ics", "csv", "json"; case-insensitive), or nothing.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
// The format of a file by its extension (.ics, .csv, .json; case-insensitive),
// or nothing when the name has none of them or nothing before it.
std::optional<ExportFormat> ExportFormatOfPath(std::string_view path);
// The extension of a format, without the dot: "ics".
const char* ExportExtension(ExportFormat format);

// Appends one CSV record of count fields as the CSV export writes them (libcsv:
// every field quoted, RFC 4180) and its CRLF.
void AppendCsvRecord(QByteArray& out, const std::string* fields, std::size_t count);

// The events of an export in that format, as the bytes of a whole file (UTF-8).
// With alarmMinutes of 0 or more every iCalendar event carries a VALARM
// (ACTION:DISPLAY, its summary) that many minutes before it; CSV and JSON have
// no reminders and ignore it.
QByteArray RenderEvents(const EventExport& events, ExportFormat format, int alarmMinutes = -1);

/// The longest reminder --alarm and the export dialog take: a week, in minutes.
inline constexpr int kMaxAlarmMinutes = 10080;

// Why the events cannot be written in that format, as one line, or an empty text
// when they can. RFC 5545 wants at least one component in a calendar, so a span
// without events has no iCalendar file: "no events from 2010-03-01 to 2010-03-02
// to write as iCalendar". CSV (a header line) and JSON (an empty array) can be empty.
std::string UnwritableReason(const EventExport& events, ExportFormat format);

// Event export: the three file formats and the atomic write.
//
// iCalendar is written by libical: one VEVENT for each event, DTSTART in UTC and
// no end or duration, CRLF line endings, lines folded at 75 octets. CSV is
// written with libcsv (every field quoted, RFC 4180) under a header row; JSON by
// Qt's QJsonDocument as one array of objects. All three hold the same fields:
// see the README's "selwick-cli events".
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

// The events of an export in that format, as the bytes of a whole file (UTF-8).
// With alarmMinutes of 0 or more every iCalendar event carries a VALARM
// (ACTION:DISPLAY, its summary) that many minutes before it; CSV and JSON have
// no reminders and ignore it.
QByteArray RenderEvents(const EventExport& events, ExportFormat format, int alarmMinutes = -1);

/// The longest reminder --alarm and the export dialog take: a week, in minutes.
inline constexpr int kMaxAlarmMinutes = 10080;

// Writes bytes to path in one go: under a temporary name in the same folder, then
// renamed over path, so that a failed write leaves no file and an old file whole.
// False with the reason in *error (when given) on failure.
bool WriteFileAtomically(const std::string& path, const QByteArray& bytes, std::string* error = nullptr);

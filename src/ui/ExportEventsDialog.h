// Main window: the Export Events command. A small dialog chooses the span (the
// shown day, month or year, or a range of two dates), the file dialog the name and
// format (.ics, .csv, .json); the events are then read and written through the
// export library (src/export) in the local time of the window's clock.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "export/EventExport.h"
#include "state/ChartState.h"

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;
class UserMessages;

// The spans the dialog offers.
enum class ExportSpanKind { Day, Month, Year, Range };

// A span of whole local days, first <= last, and what to export of it.
struct ExportSpan {
    QDate first;
    QDate last;
    unsigned groups = kAllEvents;  // EventGroup set (the dialog's check boxes)
    int alarmMinutes = -1;         // an iCalendar reminder that many minutes before; -1 none
    bool operator==(const ExportSpan&) const = default;
};

// The span of kind around shown: the day itself, its month, its year; for Range,
// from..to (swapped when given the wrong way round). Dates are clamped to
// 1900-01-01..2100-12-31.
ExportSpan SpanAround(ExportSpanKind kind, QDate shown, QDate from = {}, QDate to = {});

// The span dialog: four choices, the two date edits of the range, a check box
// for each group of events, a reminder, OK and Cancel.
class ExportEventsDialog final : public QDialog {
    Q_OBJECT
public:
    // Starts on the shown month, the range on the shown day.
    ExportEventsDialog(QDate shown, QWidget* parent = nullptr);

    void choose(ExportSpanKind kind);
    ExportSpanKind kind() const;
    // Ticks the check box of each group in groups (EventGroup set), and sets the
    // reminder (-1: none).
    void chooseGroups(unsigned groups);
    void chooseAlarm(int alarmMinutes);
    // The span the dialog holds now, with its groups and reminder.
    ExportSpan span() const;

    QRadioButton* dayChoice = nullptr;
    QRadioButton* monthChoice = nullptr;
    QRadioButton* yearChoice = nullptr;
    QRadioButton* rangeChoice = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    std::vector<std::pair<QCheckBox*, unsigned>> groupChecks;  // one per --only group
    QCheckBox* alarmCheck = nullptr;                           // "Reminder", iCalendar only
    QSpinBox* alarmMinutes = nullptr;

private:
    void update();

    QDate shown_;
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// What the command asks of the user, behind an interface so that tests can answer.
class EventExportPrompts {
public:
    virtual ~EventExportPrompts() = default;
    // The span to export, starting from the shown day; nothing when cancelled.
    virtual std::optional<ExportSpan> askSpan(QWidget* owner, QDate shown) = 0;
    // The file to write, starting at suggestedPath, with one filter entry per
    // format ("iCalendar (*.ics)"); *selectedFilter receives the filter the user
    // left chosen. Nothing when cancelled. The dialog asks before an existing file
    // is replaced.
    virtual std::optional<QString> askFileName(QWidget* owner, const QString& suggestedPath, const QString& filters,
                                               QString* selectedFilter) = 0;
};

// The real dialogs: ExportEventsDialog and the platform's save dialog.
std::shared_ptr<EventExportPrompts> SystemEventExportPrompts();

// The filters of the file dialog, iCalendar first.
QString ExportFileFilters();

// The command: asks for the span and the file, reads the span's events from the
// state's event files in the local time of its clock, and writes them in the
// format of the file's extension (or, without one, of the chosen filter, whose
// extension is then added). A failure (event file, write) is told through
// messages and leaves no file; a cancel writes nothing. Returns the path written,
// or nothing.
std::optional<QString> ExportEventsCommand(QWidget* owner, const ChartState& state, QDate shown,
                                           EventExportPrompts& prompts, UserMessages* messages);

// Form1: navigation, the dates shown through the date controls, the chart's keys and wheel, and the pointer's readout
// on the status line.
#include "ui/Form1.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <exception>

#include "export/NextEvents.h"
#include "ui/ChartPicture.h"
#include "ui/GoToDateDialog.h"

void Form1::onGoToDateChosen() {
    if (!goToDateDialog_) {
        goToDateDialog_ = new GoToDateDialog(this);
        connect(goToDateDialog_, &QDialog::accepted, this, [this] { showDate(goToDateDialog_->chosenDate()); });
    }
    goToDateDialog_->prepare(shownDate());
    goToDateDialog_->open();
    goToDateDialog_->dateField->setFocus();
}

void Form1::onTodayChosen() { showDate(ClampToChartRange(services_.today ? services_.today() : QDate())); }

bool Form1::goToEvent(const char* kindName, bool forward) {
    const NextKind* kind = NextKindNamed(kindName);
    if (!kind) return false;
    const QDate shown = shownDate();
    const CivilDate day{shown.year(), shown.month(), shown.day()};
    std::optional<ExportedEvent> found;
    std::vector<std::string> problems;
    if (forward) {
        const CivilDate next = CivilFromDays(DaysFromCivil(day.year, day.month, day.day) + 1);
        NextEvents events = CollectNextEvents(state_, next, *kind, 1);
        problems = std::move(events.events.problems);
        if (!events.events.events.empty()) found = std::move(events.events.events.front());
    } else {
        found = CollectPreviousEvent(state_, day, *kind, &problems);
    }
    if (!found) {
        showNote(!problems.empty() ? QString::fromStdString(problems.front())
                 : forward         ? QStringLiteral("No later one in the event files.")
                                   : QStringLiteral("No earlier one in the event files."));
        return false;
    }
    const CivilDate local = LocalDayOf(*found);
    return showDate(QDate(local.year, local.month, local.day));
}

QDate Form1::shownDate() const { return {Label13->text().toInt(), List2->currentRow() + 1, Label15->text().toInt()}; }

bool Form1::showDate(const QDate& date) {
    if (!date.isValid() || date < QDate(kFirstYear, 1, 1) || date > QDate(kLastYear, 12, 31)) return false;
    // Through the bars, as the user would move them: a new year selects 1 January
    // and a new month its 1st, then the day bar takes the day.
    if (HScroll4->value() != date.year() - kFirstYear) HScroll4->setValue(date.year() - kFirstYear);
    if (HScroll6->value() != date.month()) HScroll6->setValue(date.month());
    HScroll1->setValue(date.day());
    return true;
}

bool Form1::onChartKey(int key, Qt::KeyboardModifiers modifiers) {
    const QDate shown = shownDate();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left: showDate(shown.addDays(-1)); return true;
    case Qt::Key_Right: showDate(shown.addDays(1)); return true;
    case Qt::Key_PageUp: showDate(ctrl ? shown.addYears(-1) : shown.addMonths(-1)); return true;
    case Qt::Key_PageDown: showDate(ctrl ? shown.addYears(1) : shown.addMonths(1)); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Check2->setChecked(!Check2->isChecked()); return true;
    default: return false;
    }
}

void Form1::onChartWheel(int angleDelta) {
    constexpr int kNotch = 120;
    wheelAngle_ += angleDelta;
    const int notches = wheelAngle_ / kNotch;
    if (notches == 0) return;
    wheelAngle_ -= notches * kNotch;
    // Turned away from the user (positive) goes back in time, as a list scrolls up.
    const QDate shown = shownDate();
    if (state_.chartMode == "H")
        showDate(shown.addDays(-notches));
    else
        showDate(shown.addMonths(-notches));
}

std::optional<ChartReadout> Form1::readoutAt(QPointF pixels) const {
    try {
        return ReadoutAt(state_, selection(), Picture9->twipsAt(pixels));
    } catch (const std::exception&) {
        return std::nullopt;  // a source that cannot serve this moment shows no readout
    }
}

std::optional<QString> Form1::markAt(QPointF pixels) {
    if (!marksRead_ || marksGeneration_ != picture_.generation()) {
        try {
            marks_ = ChartMarks(state_, selection());
        } catch (const std::exception&) {
            marks_.clear();
        }
        marksGeneration_ = picture_.generation();
        marksRead_ = true;
    }
    return MarkAt(marks_, Picture9->twipsAt(pixels));
}

void Form1::onChartPointer(QPointF pixels) {
    pointer_ = pixels;
    if (const std::optional<ChartReadout> readout = readoutAt(pixels)) {
        lblStatus->setText(readout->text);
        return;
    }
    // Marks stand above the plot only: the events are read there alone.
    const std::optional<QString> mark = Picture9->twipsAt(pixels).y() < state_.plotTop ? markAt(pixels) : std::nullopt;
    lblStatus->setText(mark ? *mark : note_);
}

void Form1::onChartPointerLeft() {
    pointer_.reset();
    lblStatus->setText(note_);
}

void Form1::showNote(const QString& text) {
    note_ = text;
    lblStatus->setText(text);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Picture9) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return onChartKey(key->key(), key->modifiers());
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        pointer_ = wheel->position();
        onChartWheel(wheel->angleDelta().y());
        return true;
    }
    case QEvent::MouseMove: onChartPointer(static_cast<QMouseEvent*>(event)->position()); return false;
    case QEvent::Leave: onChartPointerLeft(); return false;
    default: return false;
    }
}

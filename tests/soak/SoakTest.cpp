// A soak of the window: random user actions from a fixed seed, each followed by a
// check that the controls, the selection and the chart state still agree.
//
// SELWICK_SOAK_ACTIONS sets the number of actions (default 10000). The figures are
// printed at the end: actions, redraws, resident and peak memory.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "astro/DayNumbers.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Resident and peak resident memory of this process, in kB (Linux /proc).
struct Memory {
    long residentKb = 0;
    long peakKb = 0;
};

Memory ReadMemory() {
    std::ifstream status("/proc/self/status");
    Memory m;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "VmRSS:") m.residentKb = value;
        if (key == "VmHWM:") m.peakKb = value;
    }
    return m;
}

float OffsetOfTimeZoneItem(int index) {
    if (index == 18) return 5.5f;
    return static_cast<float>(index <= 17 ? index - 12 : index - 13);
}

// Everything that must hold after any action; returns the first fault, or "".
std::string CheckConsistency(const Form1& f) {
    std::ostringstream fault;
    const int year = f.HScroll4->value() + 1900;
    const int month = f.HScroll6->value();
    if (f.Label15->text() != QString::number(f.HScroll1->value())) fault << "Label15 is not the day bar; ";
    if (f.List2->currentRow() != month - 1) fault << "List2 is not the month bar; ";
    if (f.List2->currentItem() == nullptr || f.Label14->text() != f.List2->currentItem()->text())
        fault << "Label14 is not List2's month; ";
    if (f.Label13->text() != QString::number(year)) fault << "Label13 is not the year bar; ";
    if (f.HScroll1->maximum() != MonthLength(year, month)) fault << "HScroll1's maximum is not the month's length; ";
    if (f.HScroll1->value() < 1 || f.HScroll1->value() > f.HScroll1->maximum()) fault << "day out of the month; ";
    if (year < 1900 || year > 2100) fault << "year out of range; ";
    const ChartState& s = f.chartState();
    if (f.Check2->isChecked()) {
        if (s.chartMode != "H" || s.columns != 24) fault << "intraday mode without 24 columns; ";
    } else if (s.chartMode != "D" || s.columns != f.HScroll1->maximum()) {
        fault << "monthly mode without the month's columns; ";
    }
    if (f.List1->currentRow() < 0 || s.tzOffset != OffsetOfTimeZoneItem(f.List1->currentRow()))
        fault << "tzOffset is not the chosen time zone; ";
    return fault.str();
}

// One random user action; returns a short name for the failure message.
std::string RandomAction(Form1& f, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    static const QAbstractSlider::SliderAction kSteps[] = {
        QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
        QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
        QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum};
    QScrollBar* const bars[] = {f.HScroll1, f.HScroll6, f.HScroll4};
    switch (pick(0, 9)) {
    case 0:
    case 1: {  // an arrow, a page click or an end of one of the three bars
        const int bar = pick(0, 2);
        const int step = pick(0, 5);
        bars[bar]->triggerAction(kSteps[step]);
        return "bar " + std::to_string(bar) + " step " + std::to_string(step);
    }
    case 2: {  // a released thumb anywhere on a bar
        const int bar = pick(0, 2);
        const int value = pick(bars[bar]->minimum(), bars[bar]->maximum());
        bars[bar]->setValue(value);
        return "bar " + std::to_string(bar) + " to " + std::to_string(value);
    }
    case 3:
        f.Check2->click();
        return "Intraday Chart";
    case 4: {
        const int index = pick(0, 1);
        f.Check1[index]->click();
        return "Check1(" + std::to_string(index) + ")";
    }
    case 5: {
        const int row = pick(0, 25);
        f.List1->setCurrentRow(row);
        return "time zone " + std::to_string(row);
    }
    default: {  // a click anywhere on the chart, margins included, often near the plot's edges
        const float x = pick(0, 3) == 0 ? static_cast<float>(pick(0, 1) ? pick(880, 920) : pick(8320, 8600))
                                        : static_cast<float>(pick(0, 9374));
        const float y = static_cast<float>(pick(0, 5894));
        f.onChartPressed(Qt::LeftButton, Qt::NoModifier, x, y);
        return "click at " + std::to_string(x);
    }
    }
}

TEST(Soak, RandomUserActionsKeepTheWindowConsistent) {
    const int actions = qEnvironmentVariableIsSet("SELWICK_SOAK_ACTIONS")
                            ? qEnvironmentVariableIntValue("SELWICK_SOAK_ACTIONS")
                            : 10000;
    UiHarness ui;
    for (const char* file : {"moon.db", "planets.db"}) {
        const QString from = QStringLiteral(SELWICK_EVENT_DIR "/") + file;
        if (QFile::exists(from)) QFile::copy(from, ui.programFolder() + "/" + file);
    }
    Form1& form = ui.start(QDate(2010, 4, 8));
    ASSERT_EQ(CheckConsistency(form), "");

    std::mt19937 random(20101208);
    long redraws = 0;
    Memory start;
    for (int i = 0; i < actions; ++i) {
        ui.redraws.clear();
        const std::string action = RandomAction(form, random);
        redraws += static_cast<long>(ui.redraws.size());
        const std::string fault = CheckConsistency(form);
        ASSERT_EQ(fault, "") << "after action " << i << " (" << action << ")";
        ASSERT_LE(ui.redraws.size(), 3u) << "after action " << i << " (" << action << ")";
        if (i == actions / 10) start = ReadMemory();  // after the caches have filled
    }
    const Memory end = ReadMemory();
    std::printf(
        "soak: %d actions, %ld redraws; resident %ld kB after warm-up, %ld kB at the end; "
        "peak %ld kB after warm-up, %ld kB at the end\n",
        actions, redraws, start.residentKb, end.residentKb, start.peakKb, end.peakKb);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's quarantine holds freed memory, so the bound means nothing there.
    constexpr long kGrowthBoundKb = 16 * 1024;
    EXPECT_LT(end.residentKb - start.residentKb, kGrowthBoundKb);
#endif
}

}  // namespace

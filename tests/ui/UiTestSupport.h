// Test support for the window: a Form1 started on a temporary program folder and a
// temporary ini file, with a fixed date, fake dialogs and shell, and every redraw
// recorded (then drawn for real, so that the plot geometry is set as in the program).
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chart/ChartRedraw.h"
#include "ui/ExportEventsDialog.h"
#include "ui/Form1.h"

struct FakeSaveDialog final : SaveFileDialog {
    std::optional<QString> answer;        // nothing: the user cancels
    std::optional<QString> chooseFilter;  // nothing: the user keeps the first choice
    int shown = 0;
    QString initialFolder, filter, offeredFilter;
    bool confirmOverwrite = false;
    std::optional<QString> askSaveFileName(QWidget*, const QString& folder, const QString& filterText,
                                           QString* selectedFilter, bool confirm) override {
        ++shown;
        initialFolder = folder;
        filter = filterText;
        offeredFilter = *selectedFilter;
        if (chooseFilter) *selectedFilter = *chooseFilter;
        confirmOverwrite = confirm;
        return answer;
    }
};

// Prints to a PDF file instead of asking for a printer.
struct FakePrintDialog final : PrintDialog {
    QString pdfFile;  // empty: the user cancels
    int shown = 0;
    bool askPrinter(QWidget*, QPrinter& printer) override {
        ++shown;
        if (pdfFile.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }
};

struct FakeShell final : ShellOpener {
    std::vector<QUrl> opened;
    bool tryOpen(QWidget*, const QUrl& target) override {
        opened.push_back(target);
        return true;
    }
};

struct FakeMessages final : UserMessages {
    std::vector<QString> warnings;
    void warning(QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }
};

// The Export Events dialogs: the span given (the shown month when unset) and the
// file name and filter given; nothing for a cancel.
struct FakeExportPrompts final : EventExportPrompts {
    std::optional<ExportSpan> span;
    bool cancelSpan = false;
    std::optional<QString> fileName;  // nothing: the user cancels the file dialog
    QString filter;                   // the filter the user leaves chosen; empty keeps the offered one
    QDate shown;
    QString suggestedPath, filters;
    int spanAsked = 0, fileAsked = 0;
    std::optional<ExportSpan> askSpan(QWidget*, QDate shownDay) override {
        ++spanAsked;
        shown = shownDay;
        if (cancelSpan) return std::nullopt;
        return span ? span : SpanAround(ExportSpanKind::Month, shownDay);
    }
    std::optional<QString> askFileName(QWidget*, const QString& suggested, const QString& filterList,
                                       QString* selectedFilter) override {
        ++fileAsked;
        suggestedPath = suggested;
        filters = filterList;
        if (!filter.isEmpty()) *selectedFilter = filter;
        return fileName;
    }
};

// What the selection controls say, as the chart reads them.
struct Selection {
    int day = 0, month = 0, year = 0;
    std::string mode;
    bool operator==(const Selection&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << s.day << "." << s.month << "." << s.year << " mode '" << s.mode << "'";
}

struct RedrawRecord {
    std::string mode;
    int columns = 0;
};

class UiHarness {
public:
    UiHarness() : settingsPath_(settingsDir_.filePath(QStringLiteral("selwick.ini"))) {
        previousFolder_ = QDir::currentPath();
        dialog = std::make_shared<FakeSaveDialog>();
        printDialog = std::make_shared<FakePrintDialog>();
        shell = std::make_shared<FakeShell>();
        messages = std::make_shared<FakeMessages>();
        exportPrompts = std::make_shared<FakeExportPrompts>();
    }
    ~UiHarness() {
        form.reset();
        QDir::setCurrent(previousFolder_);
    }

    QString programFolder() const { return programDir_.path(); }
    QString settingsPath() const { return settingsPath_; }

    std::shared_ptr<SettingsFile> store() const { return std::make_shared<SettingsFile>(settingsPath_); }
    void storeSetting(const QString& key, const QString& text) const {
        SettingsFile s(settingsPath_);
        s.setValue(QStringLiteral("Opt/") + key, text);
        ASSERT_TRUE(s.sync()) << s.problem().toStdString();
    }
    // The stored text, or nothing when the key was never written.
    std::optional<QString> storedSetting(const QString& key) const {
        const SettingsFile s(settingsPath_);
        const QString path = QStringLiteral("Opt/") + key;
        if (!s.contains(path)) return std::nullopt;
        return s.value(path).toString();
    }

    UiServices services() {
        UiServices services;
        services.programFolder = programFolder();
        services.today = [this] { return today; };
        services.settings = store();
        services.saveDialog = dialog;
        services.printDialog = printDialog;
        services.shell = shell;
        services.messages = messages;
        services.exportPrompts = exportPrompts;
        services.homePage = homePage;
        services.ephemerisFolder = ephemerisFolder;
        services.redraw = [this](ChartContext& chart) {
            redraws.push_back({chart.state.chartMode, chart.state.columns});
            if (drawForReal) RedrawChart(chart);
        };
        return services;
    }

    Form1& start(QDate date) {
        today = date;
        form = std::make_unique<Form1>(services());
        form->load();
        return *form;
    }
    // Starts on date in the given chart mode and forgets the redraws so far.
    Form1& startAt(QDate date, bool intraday = false) {
        start(date);
        if (intraday) form->Check2->setChecked(true);
        redraws.clear();
        return *form;
    }

    Selection selection() const {
        return {form->Label15->text().toInt(), form->List2->currentRow() + 1,
                form->Label13->text().toInt(), form->chartState().chartMode};
    }

    QDate today{2010, 4, 8};
    QString homePage;
    QString ephemerisFolder;  // empty: the program's own choice
    bool drawForReal = true;
    std::shared_ptr<FakeSaveDialog> dialog;
    std::shared_ptr<FakePrintDialog> printDialog;
    std::shared_ptr<FakeShell> shell;
    std::shared_ptr<FakeMessages> messages;
    std::shared_ptr<FakeExportPrompts> exportPrompts;
    std::vector<RedrawRecord> redraws;
    std::unique_ptr<Form1> form;

private:
    QTemporaryDir programDir_;
    QTemporaryDir settingsDir_;
    QString settingsPath_;
    QString previousFolder_;
};

// Main window: Form1, the program's only working window.
//
// The controls are the selection: the chart reads the day from Label15, the month
// from List2's selected row, the year from Label13, the month's length from
// HScroll1's maximum and the curve options from Check1 at every redraw. The handlers
// keep them in step and call one another through the toolkit's rule that setting a
// value from code runs the control's handler at once, and only when the value
// changes (scroll bar valueChanged, check box toggled, list currentRowChanged).
// Redraws are never merged: one user action draws the chart up to three times.
//
// Positions are twips converted at 15 to a pixel (client area 792 x 553 pixels).
// The settings live in section "Opt" of the settings store (keys "TZ", "Zone",
// "Latit", "Declin", "Ephem", "More"), written at once.
//
// The time-zone list holds the 26 fixed offsets and, once a named zone has been
// chosen with Options > Time Zone... (or was stored), that zone as item 26. Item 26
// puts the zone's clock into the chart state; the 26 offsets take it out again.
#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include "state/ChartState.h"
#include "surface/DrawingSurface.h"
#include "surface/RecordingSurface.h"
#include "ui/OptionSettings.h"
#include "ui/UiServices.h"

class ChartPicture;
class FallbackPositionSource;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollBar;
class QTextEdit;
class QToolButton;
class NamedZoneClock;
class ZoneDialog;
class PlaceOption;
class frmAbout;

class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(UiServices services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence: opens the event files of the program's folder (and
    // makes it the current folder), selects today's date (clamped to 1900..2100),
    // restores the time zone, the two curve options and the source of the curves,
    // and draws the first monthly chart. Call once, before the window is first shown.
    void load();

    const ChartState& chartState() const { return state_; }
    const DrawingSurface& surface() const { return surface_; }
    // The operations that drew the surface's image, for drawing it elsewhere.
    const RecordingSurface& picture() const { return picture_; }
    // The About box, or null before it was first shown.
    frmAbout* aboutBox() const { return aboutBox_.get(); }
    // The Time Zone dialog, or null before it was first opened.
    ZoneDialog* zoneDialog() const { return zoneDialog_; }
    // Options > Place... with its dialog and the Show Altitude check box.
    PlaceOption* placeOption() const { return placeOption_; }

    // Controls, named as the window's designer placed them.
    ChartPicture* Picture9 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QTextEdit* Text1 = nullptr;
    QTextEdit* Text2 = nullptr;
    QListWidget* List2 = nullptr;
    std::array<QLabel*, 2> Label1{};
    QLabel* Label15 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label14 = nullptr;
    QScrollBar* HScroll6 = nullptr;
    QLabel* Label13 = nullptr;
    QScrollBar* HScroll4 = nullptr;
    QCheckBox* Check2 = nullptr;
    QLabel* Label10 = nullptr;
    QListWidget* List1 = nullptr;
    std::array<QCheckBox*, 2> Check1{};
    std::array<QLabel*, 4> Label2{};
    QToolButton* cmdTimeZone = nullptr;  // "..." beside the time-zone list: Time Zone...

    QAction* mnuChartSaveItem = nullptr;
    QAction* mnuExportEventsItem = nullptr;
    QAction* mnuPrintItem = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuEphemerisItem = nullptr;  // "Curves from the Ephemeris", checkable
    QAction* mnuMoreItem = nullptr;       // "More in the Lists", checkable
    QMenu* mnuTutorialItem = nullptr;
    QAction* mnuTut1Item = nullptr;
    QAction* mnuTut2Item = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpItem = nullptr;
    QAction* mnuHomeItem = nullptr;
    QAction* mnuAboutItem = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuTimeZoneItem = nullptr;

    // The chart-click handler, with x and y in twips from the chart's corner.
    void onChartPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float xTwips,
                        float yTwips);

    // The menu commands.
    void onSaveChosen();
    void onPrintChosen();
    // Export Events: the events of the shown day, month or year, or of a range,
    // as iCalendar, CSV or JSON in the chart's time zone (ExportEventsDialog.h).
    void onExportEventsChosen();
    // Takes the curves from the ephemeris (checked) or the model; when the ephemeris
    // files cannot be had, says why and leaves the model's curves.
    void onEphemerisChosen(bool checked);
    // Adds the quarters, the seasons and the Moon's phase facts to the lists
    // (checked) or shows the designed lists; stores "More" and redraws.
    void onMoreChosen(bool checked);
    void onTutorial1Chosen();
    void onTutorial2Chosen();
    void onHelpChosen();
    void onHomePageChosen();
    void onAboutChosen();
    // Time Zone...: opens the Time Zone dialog (window-modal, without waiting); its
    // OK chooses the zone with chooseNamedZone.
    void onTimeZoneCommandChosen();

    // Makes the named zone of that IANA name item 26 of the time-zone list (added,
    // or its text replaced), selects it and stores "Zone". Returns false, changing
    // nothing, when the system's database does not know the name.
    bool chooseNamedZone(const QString& name);

    // The page addresses beside the program.
    QUrl helpPage() const;
    QUrl tutorialPage(int number) const;
    QUrl homePage() const;

signals:
    // The window has closed its other windows and the event files: the process
    // should end now.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class ControlSelection;
    class ControlTexts;

    void createControls();
    void createLegend();
    void createMenu();
    void createZoneCommands();
    void connectHandlers();

    // The handlers of the controls.
    void onDayScrollChanged();
    void onMonthScrollChanged();
    void onYearScrollChanged();
    void onModeToggled();
    void onCurveOptionToggled(int index);
    void onTimeZoneChanged();

    void redrawChart();
    void unload();
    // The ephemeris source, opened at the first need; null with *why set when the
    // files cannot serve.
    std::shared_ptr<const PositionSource> ephemerisSource(QString* why);

    UiServices services_;
    OptionSettings settings_;
    ChartState state_;
    DrawingSurface surface_;
    RecordingSurface picture_{surface_};
    std::unique_ptr<ControlSelection> selection_;
    std::unique_ptr<ControlTexts> texts_;
    std::unique_ptr<frmAbout> aboutBox_;
    // The clock of item 26, opened once when the zone is chosen or restored.
    std::shared_ptr<const NamedZoneClock> namedZone_;
    ZoneDialog* zoneDialog_ = nullptr;  // a child of the window
    PlaceOption* placeOption_ = nullptr;  // a child of the window
    // The ephemeris source, opened at the first need, behind the model's fallback.
    std::shared_ptr<const FallbackPositionSource> ephemeris_;
    // The user has been told of the ephemeris's failure; cleared by a redraw that
    // the ephemeris serves.
    bool ephemerisFailureShown_ = false;
    bool unloaded_ = false;
};

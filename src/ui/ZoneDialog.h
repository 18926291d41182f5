// Main window: the Time Zone dialog, which chooses a named time zone (an IANA name
// such as "Europe/Berlin") from the system's time-zone database.
//
// A filter line above the list keeps the names that contain its text, ignoring
// case (a blank also matches the underscore of "New_York"). The system's own zone
// stands first, as "System zone: NAME". OK, Enter or a double-click chooses the
// highlighted name; Cancel and Escape choose nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

// Whether a zone name matches the filter line's text: the name holds the text,
// ignoring case, a blank also standing for the name's underscore ("new york"
// matches "America/New_York"). Every name matches an empty text.
bool ZoneNameMatches(const QString& name, const QString& filter);

// The filter line over a list of zone names, as the Time Zone and Place dialogs
// have it: a prompt, the line ("part of a name, such as berlin", with a clear
// button) and the list under it, one row selectable at a time.
struct ZoneFilterLine {
    QLabel* prompt = nullptr;
    QLineEdit* edit = nullptr;  // named "filterEdit"
    QListWidget* list = nullptr;

    // Makes the three, in this order, as children of dialog; the list is named listName.
    static ZoneFilterLine Make(QDialog* dialog, const QString& promptText, const QString& listName);
    // Adds the prompt and the line to layout as one row, and the list under them
    // taking the height left.
    void addTo(QVBoxLayout* layout) const;
};

class ZoneDialog final : public QDialog {
    Q_OBJECT
public:
    /// names: the zones to offer, in the order shown; systemZone: the system's own
    /// zone, listed once more at the top when it is one of names.
    ZoneDialog(const std::vector<std::string>& names, const QString& systemZone, QWidget* parent = nullptr);

    /// Empties the filter and highlights the row of name (the system row when name
    /// is empty or not listed), ready to be opened again.
    void prepare(const QString& name);

    /// Sets the filter line's text; the list then shows only the matching names.
    void setFilterText(const QString& text);
    QString filterText() const;

    /// The zone names of the rows shown, top to bottom (the system row first while
    /// its name matches).
    QStringList visibleNames() const;

    /// The zone name of the highlighted row, or empty when none is highlighted.
    QString currentName() const;

    /// Highlights the first shown row of name and accepts the dialog, as OK does.
    /// Returns false, choosing nothing, when no shown row has that name.
    bool choose(const QString& name);

    /// The name accepted last, or empty before anything was chosen.
    QString chosenName() const { return chosen_; }

    QLineEdit* filterEdit = nullptr;
    QListWidget* zoneList = nullptr;
    QDialogButtonBox* buttons = nullptr;

public slots:
    /// Closes the dialog with the highlighted name as the choice; with no row
    /// highlighted it stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void updateOkButton();

    QString chosen_;
    bool hasSystemRow_ = false;
};

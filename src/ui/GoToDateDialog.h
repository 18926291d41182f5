// Main window: Go to Date..., a date typed as 2010-03-28 or in the locale's short
// form (3/28/10, 28.03.10, 28/03/2010).
//
// Dates run from 1900-01-01 to 2100-12-31, the span of the year bar. A short
// form with a two-digit year reads 00..49 as 2000..2049 and 50..99 as
// 1950..1999; a four-digit year may always be typed in its place. The field
// refuses what it cannot take and says why under it; Enter or OK on a good date
// closes the dialog with that date.
#pragma once

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// A typed date, or the reason it is refused.
struct TypedDate {
    std::optional<QDate> date;
    QString reason;  // empty when date is set
};

// Reads text (blanks around it ignored) as an ISO date (2010-03-28) or in the
// short date form of locale; refuses an empty text, text in neither form, a day
// that does not exist (2010-02-30) and a date outside 1900..2100.
TypedDate ParseTypedDate(const QString& text, const QLocale& locale);

class GoToDateDialog final : public QDialog {
    Q_OBJECT
public:
    explicit GoToDateDialog(QWidget* parent = nullptr, const QLocale& locale = QLocale());

    // Puts shown into the field, selected and focused, and clears the reason.
    void prepare(const QDate& shown);

    // The date accepted last.
    QDate chosenDate() const { return chosen_; }

    QLineEdit* dateField = nullptr;
    QLabel* reasonLabel = nullptr;  // why the text was refused; empty while it is good
    QDialogButtonBox* buttons = nullptr;

public slots:
    // Closes the dialog with the typed date; a refused text keeps it open and
    // shows the reason.
    void accept() override;

private:
    QLocale locale_;
    QDate chosen_;
};

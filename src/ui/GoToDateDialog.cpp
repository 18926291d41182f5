#include "ui/GoToDateDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "astro/DayNumbers.h"

namespace {

const QDate kFirstDate(kFirstChartDate.year, kFirstChartDate.month, kFirstChartDate.day);
const QDate kLastDate(kLastChartDate.year, kLastChartDate.month, kLastChartDate.day);

// The most characters of a refused text that its reason quotes: a date in any
// form is far shorter, and a pasted page must not push the buttons away.
constexpr qsizetype kQuotedCharacters = 40;

// text as a reason quotes it: at most kQuotedCharacters, the rest cut off with an
// ellipsis, and each control character shown as a blank.
QString Quoted(const QString& text) {
    QString quoted = text;
    if (text.size() > kQuotedCharacters) {
        qsizetype kept = kQuotedCharacters - 1;
        if (text.at(kept - 1).isHighSurrogate()) --kept;  // never half a character
        quoted = text.left(kept) + QChar(0x2026);
    }
    for (QChar& c : quoted)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return quoted;
}

// The short form with a four-digit year ("M/d/yyyy" for "M/d/yy"), or empty when
// the form already has one.
QString FourDigitForm(const QString& form) {
    if (form.contains(QStringLiteral("yyyy")) || !form.contains(QStringLiteral("yy"))) return {};
    QString wide = form;
    wide.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return wide;
}

// Year, month and day of the ISO form when text has its shape (digits and dashes),
// whether or not the day exists.
bool IsoShape(const QString& text, int* year, int* month, int* day) {
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch()) return false;
    *year = match.captured(1).toInt();
    *month = match.captured(2).toInt();
    *day = match.captured(3).toInt();
    return true;
}

}  // namespace

TypedDate ParseTypedDate(const QString& typed, const QLocale& locale) {
    const QString text = typed.trimmed();
    const QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    const QString example = locale.toString(QDate(2010, 3, 28), shortForm);
    if (text.isEmpty()) return {std::nullopt, QStringLiteral("Type a date, such as 2010-03-28 or %1.").arg(example)};

    QDate date;
    int year = 0, month = 0, day = 0;
    if (IsoShape(text, &year, &month, &day)) {
        date = QDate(year, month, day);
        if (!date.isValid()) return {std::nullopt, QStringLiteral("There is no such day: %1.").arg(text)};
    } else {
        const QString wide = FourDigitForm(shortForm);
        if (!wide.isEmpty()) date = locale.toDate(text, wide);
        if (!date.isValid()) {
            date = locale.toDate(text, shortForm);
            // A two-digit year: Qt reads it in the 1900s.
            if (date.isValid() && !wide.isEmpty() && date.year() < 1950) date = date.addYears(100);
        }
        if (!date.isValid())
            return {std::nullopt,
                    QStringLiteral("\"%1\" is not a date: type it as 2010-03-28 or %2.").arg(Quoted(text), example)};
    }
    if (date < kFirstDate || date > kLastDate)
        return {std::nullopt, QStringLiteral("%1 lies outside the chart's years: %2 to %3.")
                                  .arg(date.toString(Qt::ISODate), kFirstDate.toString(Qt::ISODate),
                                       kLastDate.toString(Qt::ISODate))};
    return {date, QString()};
}

GoToDateDialog::GoToDateDialog(QWidget* parent, const QLocale& locale) : QDialog(parent), locale_(locale) {
    setObjectName(QStringLiteral("GoToDateDialog"));
    setWindowTitle(QStringLiteral("Go to Date"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(
        QStringLiteral("&Date (2010-03-28 or %1):").arg(locale_.toString(QDate(2010, 3, 28), QLocale::ShortFormat)),
        this);
    dateField = new QLineEdit(this);
    dateField->setObjectName(QStringLiteral("dateField"));
    prompt->setBuddy(dateField);
    reasonLabel = new QLabel(this);
    reasonLabel->setObjectName(QStringLiteral("reasonLabel"));
    reasonLabel->setWordWrap(true);
    reasonLabel->setTextFormat(Qt::PlainText);  // the typed text is quoted, never read as markup
    QPalette palette = reasonLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    reasonLabel->setPalette(palette);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(prompt);
    layout->addWidget(dateField);
    layout->addWidget(reasonLabel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToDateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A new text is judged again when it is given.
    connect(dateField, &QLineEdit::textEdited, reasonLabel, &QLabel::clear);
    setMinimumWidth(320);
}

void GoToDateDialog::prepare(const QDate& shown) {
    dateField->setText(shown.toString(Qt::ISODate));
    dateField->selectAll();
    dateField->setFocus();
    reasonLabel->clear();
}

void GoToDateDialog::accept() {
    const TypedDate typed = ParseTypedDate(dateField->text(), locale_);
    if (!typed.date) {
        reasonLabel->setText(typed.reason);
        // A wrapped label's height follows its width, which the layout's minimum
        // size does not: grow the window until the reason's lines fit above the
        // buttons (a reason is a few lines at most: it quotes 40 characters).
        layout()->activate();
        if (const int needed = heightForWidth(width()); needed > height()) resize(width(), needed);
        dateField->setFocus();
        dateField->selectAll();
        return;
    }
    chosen_ = *typed.date;
    reasonLabel->clear();
    QDialog::accept();
}

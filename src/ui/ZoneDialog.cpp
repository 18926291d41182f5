#include "ui/ZoneDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/Twips.h"

namespace {

// Each row keeps its zone name here; the system row's text says more than the name.
constexpr int kNameRole = Qt::UserRole;

QString RowName(const QListWidgetItem* item) { return item ? item->data(kNameRole).toString() : QString(); }

}  // namespace

bool ZoneNameMatches(const QString& name, const QString& filter) {
    if (filter.isEmpty()) return true;
    if (name.contains(filter, Qt::CaseInsensitive)) return true;
    QString spaced = name;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return spaced.contains(filter, Qt::CaseInsensitive);
}

ZoneFilterLine ZoneFilterLine::Make(QDialog* dialog, const QString& promptText, const QString& listName) {
    ZoneFilterLine line;
    line.prompt = new QLabel(promptText, dialog);
    line.edit = new QLineEdit(dialog);
    line.edit->setObjectName(QStringLiteral("filterEdit"));
    line.edit->setPlaceholderText(QStringLiteral("part of a name, such as berlin"));
    line.edit->setClearButtonEnabled(true);
    line.prompt->setBuddy(line.edit);

    line.list = new QListWidget(dialog);
    line.list->setObjectName(listName);
    line.list->setSelectionMode(QAbstractItemView::SingleSelection);
    line.list->setUniformItemSizes(true);
    return line;
}

void ZoneFilterLine::addTo(QVBoxLayout* layout) const {
    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(edit, 1);
    layout->addLayout(row);
    layout->addWidget(list, 1);
}

ZoneDialog::ZoneDialog(const std::vector<std::string>& names, const QString& systemZone, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ZoneDialog"));
    setWindowTitle(QStringLiteral("Time Zone"));
    setFont(ControlFont());

    const ZoneFilterLine filter = ZoneFilterLine::Make(this, QStringLiteral("&Find:"), QStringLiteral("zoneList"));
    filterEdit = filter.edit;
    zoneList = filter.list;
    // Only a listed name is offered, the system's own included.
    hasSystemRow_ = std::find(names.begin(), names.end(), systemZone.toStdString()) != names.end();
    if (hasSystemRow_) {
        auto* system = new QListWidgetItem(QStringLiteral("System zone: %1").arg(systemZone), zoneList);
        system->setData(kNameRole, systemZone);
        QFont bold = zoneList->font();
        bold.setBold(true);
        system->setFont(bold);
        system->setToolTip(systemZone);
    }
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), zoneList);
        // A long name is cut at the list's edge ("America/Argen..."); the tip shows it whole.
        item->setToolTip(item->text());
        item->setData(kNameRole, item->text());
    }

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* note =
        new QLabel(QStringLiteral("Local time with daylight saving, from the system's time-zone database."), this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    filter.addTo(layout);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(320, 400);

    connect(filterEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(zoneList, &QListWidget::currentRowChanged, this, [this] { updateOkButton(); });
    connect(zoneList, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ZoneDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZoneDialog::reject);
    // The arrow and page keys move through the list while the filter has the focus.
    filterEdit->installEventFilter(this);
    prepare(QString());
}

void ZoneDialog::prepare(const QString& name) {
    setFilterText(QString());
    int row = 0;
    for (int i = hasSystemRow_ ? 1 : 0; i < zoneList->count() && !name.isEmpty(); ++i) {
        if (RowName(zoneList->item(i)) == name) {
            row = i;
            break;
        }
    }
    zoneList->setCurrentRow(row);
    zoneList->scrollToItem(zoneList->currentItem(), QAbstractItemView::PositionAtCenter);
    filterEdit->setFocus();
    updateOkButton();
}

void ZoneDialog::setFilterText(const QString& text) {
    if (filterEdit->text() == text)
        applyFilter();
    else
        filterEdit->setText(text);  // runs applyFilter
}

QString ZoneDialog::filterText() const { return filterEdit->text(); }

QStringList ZoneDialog::visibleNames() const {
    QStringList names;
    for (int i = 0; i < zoneList->count(); ++i) {
        const QListWidgetItem* item = zoneList->item(i);
        if (!item->isHidden()) names.append(RowName(item));
    }
    return names;
}

QString ZoneDialog::currentName() const {
    const QListWidgetItem* item = zoneList->currentItem();
    if (!item || item->isHidden()) return {};
    return RowName(item);
}

bool ZoneDialog::choose(const QString& name) {
    for (int i = 0; i < zoneList->count(); ++i) {
        QListWidgetItem* item = zoneList->item(i);
        if (!item->isHidden() && RowName(item) == name) {
            zoneList->setCurrentItem(item);
            accept();
            return true;
        }
    }
    return false;
}

void ZoneDialog::accept() {
    const QString name = currentName();
    if (name.isEmpty()) return;
    chosen_ = name;
    QDialog::accept();
}

bool ZoneDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QApplication::sendEvent(zoneList, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ZoneDialog::applyFilter() {
    const QString filter = filterEdit->text().trimmed();
    QListWidgetItem* firstShown = nullptr;
    for (int i = 0; i < zoneList->count(); ++i) {
        QListWidgetItem* item = zoneList->item(i);
        const bool shown = ZoneNameMatches(RowName(item), filter);
        item->setHidden(!shown);
        if (shown && !firstShown) firstShown = item;
    }
    // A hidden row cannot be chosen: the highlight moves to the first row shown.
    QListWidgetItem* current = zoneList->currentItem();
    if (!current || current->isHidden()) zoneList->setCurrentItem(firstShown);
    if (zoneList->currentItem()) zoneList->scrollToItem(zoneList->currentItem());
    updateOkButton();
}

void ZoneDialog::updateOkButton() { buttons->button(QDialogButtonBox::Ok)->setEnabled(!currentName().isEmpty()); }

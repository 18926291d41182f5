// What the window tells: where Save and Export wrote, pages and saved charts that
// the desktop cannot open, read-only lists, and the small faults (tips on long
// zone names, the export dialog's "To").
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include "UiTestSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "ui/ExportEventsDialog.h"
#include "ui/ZoneDialog.h"
#include "ui/frmAbout.h"

namespace {

// A desktop with no program for anything: records what it was given and refuses.
struct RefusingShell final : ShellOpener {
    std::vector<QUrl> tried;
    bool tryOpen(QWidget*, const QUrl& target) override {
        tried.push_back(target);
        return false;
    }
};

// Starts the window of ui with shell as the desktop.
Form1& StartWithShell(UiHarness& ui, std::shared_ptr<ShellOpener> shell) {
    UiServices services = ui.services();
    services.shell = std::move(shell);
    ui.form = std::make_unique<Form1>(services);
    ui.form->load();
    return *ui.form;
}

TEST(WindowNotes, PagesAndChartsTheDesktopCannotOpenAreNamed) {
    UiHarness ui;
    auto refusing = std::make_shared<RefusingShell>();
    Form1& form = StartWithShell(ui, refusing);
    const QDir folder(ui.programFolder());
    {
        QFile help(folder.filePath(QStringLiteral("help.htm")));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("<html></html>");
    }
    ui.dialog->answer = folder.filePath(QStringLiteral("chart.png"));

    struct Case {
        const char* id;
        QAction* item;
        QString path;
        const char* says;
    } const cases[] = {
        {"1 help without a program", form.mnuHelpItem, folder.filePath(QStringLiteral("help.htm")),
         "The desktop has no program to open the help page"},
        {"2 missing tutorial page", form.mnuTut2Item, folder.filePath(QStringLiteral("tutorial/SW2.htm")),
         "Selwick cannot open the tutorial page: the file is missing"},
        {"3 saved chart", form.mnuChartSaveItem, folder.filePath(QStringLiteral("chart.png")),
         "The desktop has no program to open the saved chart"},
    };
    for (const Case& c : cases) {
        ui.messages->warnings.clear();
        refusing->tried.clear();
        c.item->trigger();
        ASSERT_EQ(refusing->tried.size(), 1U) << c.id;
        EXPECT_EQ(refusing->tried[0], QUrl::fromLocalFile(c.path)) << c.id;
        ASSERT_EQ(ui.messages->warnings.size(), 1U) << c.id;
        const QString& said = ui.messages->warnings[0];
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.says))) << c.id << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(c.path))) << c.id << ": " << said.toStdString();
    }
    // The chart was written all the same, and the status line says where.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("chart.png"))));
    EXPECT_EQ(form.lblStatus->text(),
              QStringLiteral("Saved the chart as %1").arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("chart.png")))));
}

TEST(WindowNotes, ExportSaysWhereItWrote) {
    EventFiles files;
    files.add("moon.db", "fullnew", {"F", "356520 km", 2455294.5 + 22.5 / 24});
    files.add("planets.db", "distance", {"Mars", "min 0.6000 AU", 2455294.5 - 7});
    UiHarness ui;
    for (const char* name : {"moon.db", "planets.db"})
        QFile::copy(QString::fromStdString(files.folder()) + '/' + name,
                    QDir(ui.programFolder()).filePath(QString::fromLatin1(name)));
    Form1& form = ui.startAt({2010, 4, 8});
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("april.json"));

    ui.exportPrompts->cancelSpan = true;
    form.mnuExportEventsItem->trigger();
    EXPECT_TRUE(form.lblStatus->text().isEmpty());  // a cancel says nothing

    ui.exportPrompts->cancelSpan = false;
    ui.exportPrompts->fileName = path;
    form.mnuExportEventsItem->trigger();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(form.lblStatus->text(), QStringLiteral("Exported the events to %1").arg(QDir::toNativeSeparators(path)));
}

TEST(WindowNotes, ListsAreReadOnlyButSelectable) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    for (QTextEdit* list : {form.Text1, form.Text2}) {
        const QString before = list->toPlainText();
        ASSERT_FALSE(before.isEmpty());
        EXPECT_TRUE(list->isReadOnly());
        QTest::keyClicks(list, QStringLiteral("typed"));
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(list, Qt::Key_Backspace);
        EXPECT_EQ(list->toPlainText(), before);
        EXPECT_TRUE(list->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(list->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(list->textCursor().selectedText().isEmpty());
    }
    // A redraw still replaces them.
    form.HScroll1->setValue(9);
    EXPECT_TRUE(form.Label5->text().startsWith(QStringLiteral("9 April")));
}

TEST(WindowNotes, LongZoneNamesHaveTheirTips) {
    ZoneDialog dialog({"America/Argentina/ComodRivadavia", "Europe/Berlin"}, QStringLiteral("Europe/Berlin"));
    ASSERT_EQ(dialog.zoneList->count(), 3);
    EXPECT_EQ(dialog.zoneList->item(0)->toolTip(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dialog.zoneList->item(1)->toolTip(), QStringLiteral("America/Argentina/ComodRivadavia"));
    EXPECT_EQ(dialog.zoneList->item(2)->toolTip(), QStringLiteral("Europe/Berlin"));
}

// The range's two labels are as wide as their column, so "To" keeps its "o".
TEST(WindowNotes, ExportDialogLabelsShareTheirWidth) {
    ExportEventsDialog dialog({2010, 4, 8});
    auto* form = dialog.fromEdit->parentWidget()->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    auto* from = qobject_cast<QLabel*>(form->labelForField(dialog.fromEdit));
    auto* to = qobject_cast<QLabel*>(form->labelForField(dialog.toEdit));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->text(), QStringLiteral("&To"));
    EXPECT_EQ(to->buddy(), dialog.toEdit);
    EXPECT_GE(to->minimumWidth(), from->sizeHint().width());
    EXPECT_GE(to->minimumWidth(), to->sizeHint().width() + 2);
}

}  // namespace

// The About box's links go the same way: a page the desktop cannot open is named.
TEST(WindowNotes, AboutLinksTheDesktopCannotOpenAreNamed) {
    UiHarness ui;
    auto refusing = std::make_shared<RefusingShell>();
    Form1& form = StartWithShell(ui, refusing);
    form.mnuAboutItem->trigger();
    frmAbout* about = form.aboutBox();
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->Label3, Qt::LeftButton);
    ASSERT_EQ(refusing->tried.size(), 1U);
    EXPECT_EQ(refusing->tried[0], form.tutorialPage(1));
    ASSERT_EQ(ui.messages->warnings.size(), 1U);
    EXPECT_TRUE(ui.messages->warnings[0].contains(QStringLiteral("the tutorial page")))
        << ui.messages->warnings[0].toStdString();
    EXPECT_TRUE(ui.messages->warnings[0].contains(QDir::toNativeSeparators(form.tutorialPage(1).toLocalFile())))
        << ui.messages->warnings[0].toStdString();
}

// The menu commands: saving the chart, opening the pages, the About box, and
// closing the window.
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "SelwickProject.h"
#include "UiTestSupport.h"
#include "events/EventDatabase.h"
#include "ui/frmAbout.h"

namespace {

QImage AsRgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SaveCommand, WritesTheChartAsABitmapUnderTheNameGiven) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QTemporaryDir target;
    const QString name = target.filePath(QStringLiteral("april chart"));  // no extension
    ui.dialog->answer = name;
    form.onSaveChosen();

    EXPECT_EQ(ui.dialog->initialFolder, QDir(ui.programFolder()).filePath(QStringLiteral("Charts")) + '/');
    EXPECT_EQ(ui.dialog->filter, QStringLiteral("Bitmap File (*.bmp);;PNG Image (*.png);;SVG Drawing "
                                                "(*.svg);;PDF Document (*.pdf)"));
    EXPECT_EQ(ui.dialog->offeredFilter, QStringLiteral("Bitmap File (*.bmp)"));
    EXPECT_TRUE(ui.dialog->confirmOverwrite);
    EXPECT_EQ(FilesIn(target.path()), QStringList{QStringLiteral("april chart")});

    QImageReader reader(name);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(saved.size(), QSize(625, 393));
    EXPECT_EQ(AsRgb(saved), AsRgb(form.surface().Image()));
    ASSERT_EQ(ui.shell->opened.size(), 1U);
    EXPECT_EQ(ui.shell->opened[0], QUrl::fromLocalFile(name));
    EXPECT_TRUE(ui.messages->warnings.empty());
    EXPECT_TRUE(ui.redraws.empty());
}

TEST(SaveCommand, ReplacesAnExistingFile) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QTemporaryDir target;
    const QString name = target.filePath(QStringLiteral("chart.bmp"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    ui.dialog->answer = name;
    form.onSaveChosen();
    EXPECT_EQ(AsRgb(QImage(name, "BMP")), AsRgb(form.surface().Image()));
    EXPECT_EQ(FilesIn(target.path()), QStringList{QStringLiteral("chart.bmp")});
}

TEST(SaveCommand, CancelWritesNothingAndOpensNothing) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QTemporaryDir target;
    ui.dialog->answer = target.filePath(QStringLiteral("first.bmp"));
    form.onSaveChosen();
    ASSERT_EQ(ui.shell->opened.size(), 1U);

    ui.dialog->answer.reset();  // the user cancels, also after an earlier save
    form.onSaveChosen();
    EXPECT_EQ(ui.dialog->shown, 2);
    EXPECT_EQ(FilesIn(target.path()), QStringList{QStringLiteral("first.bmp")});
    EXPECT_EQ(FilesIn(ui.programFolder()), QStringList{});
    EXPECT_EQ(ui.shell->opened.size(), 1U);
    EXPECT_TRUE(ui.messages->warnings.empty());
}

TEST(PageCommands, OpenThePagesBesideTheProgram) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    const QDir folder(ui.programFolder());
    struct Case {
        const char* id;
        QAction* item;
        QString path;
    } const cases[] = {
        {"1 tutorial 1", form.mnuTut1Item, folder.filePath(QStringLiteral("tutorial/SW1.htm"))},
        {"2 tutorial 2", form.mnuTut2Item, folder.filePath(QStringLiteral("tutorial/SW2.htm"))},
        {"3 help", form.mnuHelpItem, folder.filePath(QStringLiteral("help.htm"))},
        {"4 home page without an address", form.mnuHomeItem, folder.filePath(QStringLiteral("help.htm"))},
    };
    for (const Case& c : cases) {
        ui.shell->opened.clear();
        c.item->trigger();
        ASSERT_EQ(ui.shell->opened.size(), 1U) << c.id;
        EXPECT_EQ(ui.shell->opened[0], QUrl::fromLocalFile(c.path)) << c.id;
    }
    EXPECT_TRUE(ui.redraws.empty());
}

TEST(PageCommands, HomePageOpensTheProjectAddress) {
    UiHarness ui;
    ui.homePage = QStringLiteral("https://selwick.example.org/");
    Form1& form = ui.startAt({2010, 4, 8});
    form.mnuHomeItem->trigger();
    ASSERT_EQ(ui.shell->opened.size(), 1U);
    EXPECT_EQ(ui.shell->opened[0], QUrl(QStringLiteral("https://selwick.example.org/")));
}

int VisibleAboutBoxes() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmAbout*>(w) && w->isVisible()) ++count;
    return count;
}

TEST(AboutBox, OneNonModalBox) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.show();
    form.mnuAboutItem->trigger();
    form.mnuAboutItem->trigger();
    EXPECT_EQ(VisibleAboutBoxes(), 1);
    frmAbout* about = form.aboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->parentWidget(), nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about->lblTitle->text(), QStringLiteral("Selwick"));
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("Version: " SELWICK_VERSION));
    EXPECT_EQ(about->cmdOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(about->cmdOK->isDefault());
    EXPECT_EQ(about->size(), QSize(516, 296));

    // The main window stays usable while the box is open.
    form.HScroll1->setValue(20);
    EXPECT_EQ(ui.redraws.size(), 1U);
    form.mnuHelpItem->trigger();
    EXPECT_EQ(ui.shell->opened.size(), 1U);

    QTest::mouseClick(about->Label2, Qt::LeftButton);
    ASSERT_EQ(ui.shell->opened.size(), 2U);
    EXPECT_EQ(ui.shell->opened[1], form.homePage());

    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_EQ(VisibleAboutBoxes(), 0);
    form.mnuAboutItem->trigger();
    EXPECT_EQ(VisibleAboutBoxes(), 1);
    QTest::keyClick(about->cmdOK, Qt::Key_Return);
    EXPECT_EQ(VisibleAboutBoxes(), 0);
    form.mnuAboutItem->trigger();
    about->cmdOK->click();
    EXPECT_EQ(VisibleAboutBoxes(), 0);
}

TEST(Shutdown, ClosingTheWindowClosesTheAboutBoxAndTheEventFiles) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.show();
    form.mnuAboutItem->trigger();
    ASSERT_EQ(VisibleAboutBoxes(), 1);
    int unloaded = 0;
    QObject::connect(&form, &Form1::unloaded, [&unloaded] { ++unloaded; });
    EXPECT_TRUE(form.close());
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(VisibleAboutBoxes(), 0);
    ASSERT_TRUE(form.chartState().moonDb);
    EXPECT_FALSE(form.chartState().moonDb->isOpen());
    EXPECT_FALSE(form.chartState().planetsDb->isOpen());
}

TEST(Menu, CaptionsInOrder) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QStringList bar;
    for (QAction* a : form.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Save", "&Export Events...", "&Print...", "&Date", "&View", "&Tutorial",
                                "&Options", "&Help"}));
    EXPECT_EQ(form.mnuChartSaveItem->menu(), nullptr);
    QStringList help;
    for (QAction* a : form.mnuHelp->actions()) help << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(help, (QStringList{"&Help...", "-", "&Homepage...", "-", "&About..."}));
    QStringList tutorial;
    for (QAction* a : form.mnuTutorialItem->actions()) tutorial << a->text();
    EXPECT_EQ(tutorial, (QStringList{"Tutorial &1", "Tutorial &2"}));
    QStringList options;
    for (QAction* a : form.mnuOptions->actions()) options << a->text();
    EXPECT_EQ(options, (QStringList{"&Time Zone...", "&Place..."}));
}

}  // namespace

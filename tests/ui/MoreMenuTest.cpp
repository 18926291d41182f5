// View > More in the Lists: off by default, stored as More, restored at start-up,
// and the lists it gives.
#include <gtest/gtest.h>

#include <QTextEdit>

#include "UiTestSupport.h"

namespace {

QString LunarList(Form1& form) { return form.Text1->toPlainText(); }

TEST(MoreMenu, OffByDefaultChosenStoredAndRestored) {
    UiHarness ui;
    Form1& form = ui.start({2024, 1, 18});
    EXPECT_TRUE(form.mnuMoreItem->isCheckable());
    EXPECT_EQ(form.mnuMoreItem->text(), QStringLiteral("&More in the Lists"));
    EXPECT_FALSE(form.mnuMoreItem->isChecked());
    EXPECT_EQ(ui.storedSetting(QStringLiteral("More")), std::nullopt);
    EXPECT_FALSE(LunarList(form).contains(QStringLiteral("illuminated")));

    form.mnuMoreItem->trigger();
    EXPECT_TRUE(form.mnuMoreItem->isChecked());
    EXPECT_EQ(ui.storedSetting(QStringLiteral("More")), QStringLiteral("1"));
    EXPECT_TRUE(LunarList(form).contains(QStringLiteral("First Quarter, 54% illuminated, 7.0 days old at 12:00")))
        << LunarList(form).toStdString();

    ui.form.reset();
    Form1& again = ui.start({2024, 1, 18});
    EXPECT_TRUE(again.mnuMoreItem->isChecked());
    EXPECT_TRUE(LunarList(again).contains(QStringLiteral("illuminated")));
    again.mnuMoreItem->trigger();
    EXPECT_EQ(ui.storedSetting(QStringLiteral("More")), QStringLiteral("0"));
    EXPECT_FALSE(LunarList(again).contains(QStringLiteral("illuminated")));
}

TEST(MoreMenu, StoredTextsOtherThanOneLeaveItOff) {
    for (const char* text : {"0", "", "yes", "2", " 1"}) {
        UiHarness ui;
        ui.storeSetting(QStringLiteral("More"), QString::fromUtf8(text));
        Form1& form = ui.start({2024, 1, 18});
        EXPECT_FALSE(form.mnuMoreItem->isChecked()) << text;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("More")), QString::fromUtf8(text)) << text;
    }
}

}  // namespace

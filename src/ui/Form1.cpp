#include "ui/Form1.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <utility>

#include "SelwickProject.h"
#include "astro/DayNumbers.h"
#include "astro/FallbackPositionSource.h"
#include "state/ChartControls.h"
#include "state/ChartPalette.h"
#include "chart/ChartRedraw.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "events/EventDatabase.h"
#include "output/OutputFile.h"
#include "surface/ChartDocuments.h"
#include "ui/ChartPicture.h"
#include "ui/ChartPrint.h"
#include "ui/ChartReadout.h"
#include "ui/GoToDateDialog.h"
#include "ui/ExportEventsDialog.h"
#include "ui/Twips.h"
#include "ui/PlaceDialog.h"
#include "ui/PlaceOption.h"
#include "ui/ZoneDialog.h"
#include "ui/frmAbout.h"
#include "zones/NamedZone.h"

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

// The time-zone list, item i standing for i - 12 hours east of UT except where the
// handler adjusts it (item 18 is +5:30). The texts are shown as they stand.
const char* const kTimeZoneItems[26] = {
    "-12",      "-11",      "-10",      "-9 ",      "-8 (PST)", "-7 (MST)", "-6 (CST)",
    "-5 (EST)", "-4 ",      "-3 ",      "-2 ",      "-1",       "0 (GMT, UT)\t\t\t",
    "+1 (CET)", "+2 (EET)", "+3",       "+4",       "+5 ",      "+ 5:30 (IST)",
    "+6",       "+7",       "+8 (CCT)", "+9 (JST)", "+10",      "+11",      "+12"};

const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

// The save dialog's formats, the bitmap first.
const struct {
    ChartFormat format;
    const char* filter;
} kSaveFormats[] = {{ChartFormat::Bitmap, "Bitmap File (*.bmp)"},
                    {ChartFormat::Png, "PNG Image (*.png)"},
                    {ChartFormat::Svg, "SVG Drawing (*.svg)"},
                    {ChartFormat::Pdf, "PDF Document (*.pdf)"}};

// Colours of the window (0x00BBGGRR).
constexpr std::uint32_t kCaptionGrey = 0xE0E0E0;
constexpr std::uint32_t kValueYellow = 0xC0FFFF;
constexpr std::uint32_t kListWhite = 0xFFFFFF;

// The client area and the chart as designed: the chart's 625 x 393 pixels stand
// at (160, 24) in 792 x 553.
const QSize kDesignedClient = TwipsRect(0, 0, 11880, 8295).size();
const QSize kDesignedChart(DrawingSurface::kWidthPixels, DrawingSurface::kHeightPixels);

// Settings of the window's size, outside "Opt": whole pixels of the window's
// frame-less size.
const QString kWindowWidthKey = QStringLiteral("Window/Width");
const QString kWindowHeightKey = QStringLiteral("Window/Height");
// A stored size larger than this many designed windows is not trusted.
constexpr int kLargestWindowFactor = 8;

// The client widget, which reports its size changes so that the chart can follow.
class ClientArea final : public QWidget {
public:
    ClientArea(QWidget* parent, std::function<void()> onResized)
        : QWidget(parent), onResized_(std::move(onResized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        onResized_();
    }

private:
    std::function<void()> onResized_;
};

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, const QString& text, bool border,
                  const QColor* background = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    if (border) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setLineWidth(1);
    }
    if (background) SetBackground(label, *background);
    return label;
}

// A horizontal scroll bar whose keys move it as a Windows scroll bar's do: Left and
// Up one step down, Right and Down one step up, Page Up and Page Down a large step,
// Home and End to the ends. (QScrollBar's inverted controls would turn Right into
// a step down.)
class SelectionScrollBar final : public QScrollBar {
public:
    explicit SelectionScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
        case Qt::Key_Right:
        case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
        case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
        case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
        case Qt::Key_Home: triggerAction(SliderToMinimum); break;
        case Qt::Key_End: triggerAction(SliderToMaximum); break;
        default: QScrollBar::keyPressEvent(event); return;
        }
        event->accept();
    }

    // One step a notch of the wheel, as its arrows step (Qt's default is the
    // desktop's three lines, three days on the day bar); turned away from the
    // user the value goes down, as before.
    void wheelEvent(QWheelEvent* event) override {
        constexpr int kNotch = 120;
        const QPoint delta = event->angleDelta();
        wheelAngle_ += std::abs(delta.x()) > std::abs(delta.y()) ? -delta.x() : delta.y();
        for (; wheelAngle_ >= kNotch; wheelAngle_ -= kNotch) triggerAction(SliderSingleStepSub);
        for (; wheelAngle_ <= -kNotch; wheelAngle_ += kNotch) triggerAction(SliderSingleStepAdd);
        event->accept();
    }

private:
    int wheelAngle_ = 0;
};

QScrollBar* MakeScrollBar(QWidget* parent, const QRect& geometry, int minimum, int maximum,
                          int value) {
    auto* bar = new SelectionScrollBar(parent);
    bar->setGeometry(geometry);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    // A dragged thumb changes the value when it is released, not while it moves.
    bar->setTracking(false);
    // Arrow and page keys move a focused bar like its arrows and trough.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QTextEdit* MakeEventList(QWidget* parent, const QRect& geometry) {
    auto* text = new QTextEdit(parent);
    text->setGeometry(geometry);
    text->setAcceptRichText(false);
    // The lists are the event files' answer: read only, but selectable and copied
    // with the mouse or the keys. The window starts with the focus on the day
    // bar, not here.
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFocusPolicy(Qt::ClickFocus);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A day of many events has more lines than the box shows: the bar appears then
    // only, so a day whose lines fit looks as designed.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QTextOption option = text->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    text->document()->setDefaultTextOption(option);
    SetBackground(text->viewport(), VbColour(kCaptionGrey));
    SetBackground(text, VbColour(kCaptionGrey));
    return text;
}

// A legend line: a horizontal bar of the given pixel width centred on y (twips).
QWidget* MakeLegendLine(QWidget* parent, int x1Twips, int x2Twips, int yTwips, int widthPixels,
                        std::uint32_t colour) {
    auto* line = new QWidget(parent);
    const int y = TwipsToPixels(yTwips) - widthPixels / 2;
    line->setGeometry(TwipsToPixels(x1Twips), y, TwipsToPixels(x2Twips) - TwipsToPixels(x1Twips),
                      widthPixels);
    SetBackground(line, VbColour(colour));
    return line;
}

// The legend's rows stand 360 twips apart from row 0, whose label's top is at 360;
// with the altitude's fifth row they close up to this many pixels apart, from
// this many pixels higher, so that five fit in the designed frame.
constexpr int kLegendRowTwips = 360;
constexpr int kCloseRowPixels = 19;
constexpr int kCloseLiftPixels = 3;

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The lists come with "\r\n" line breaks; the text box breaks lines at "\n".
QString ListText(const std::string& text) {
    QString list = ToQString(text);
    list.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return list;
}

// Shows a list in its box. The lists end in a line break, and so in an empty
// line: it is given no height, so that the scroll bar comes only for a line with
// text that does not fit, and a list whose text fits looks as designed.
void ShowList(QTextEdit* box, const std::string& text) {
    box->setPlainText(ListText(text));
    const QTextBlock last = box->document()->lastBlock();
    if (last == box->document()->firstBlock() || !last.text().isEmpty()) return;
    QTextCursor cursor(last);
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(0, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(format);
}

// Names of the database for UT itself (with or without "Etc/"): a first start in
// one of these keeps the designed "0 (GMT, UT)".
bool NamesUniversalTime(const std::string& name) {
    static const char* const kNames[] = {"UTC",  "UCT",  "Universal", "Zulu",     "GMT",
                                         "GMT0", "GMT+0", "GMT-0",    "Greenwich"};
    const std::string bare = name.rfind("Etc/", 0) == 0 ? name.substr(4) : name;
    for (const char* n : kNames)
        if (bare == n) return true;
    return false;
}

QDate ClampToChartRange(const QDate& date) {
    const QDate first(kFirstYear, 1, 1);
    const QDate last(kLastYear, 12, 31);
    if (!date.isValid()) return first;
    if (date < first) return first;
    if (date > last) return last;
    return date;
}

// The save dialog's first folder: Charts beside the program, or, where the user
// may not write there (an installed program in /usr/lib), the pictures folder.
QString SaveFolder(const QString& programFolder) {
    const QString charts = QDir(programFolder).filePath(QStringLiteral("Charts"));
    const QFileInfo info(charts);
    if (!info.isDir() || info.isWritable()) return charts;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

// Writes contents under name exactly as given through the one output writer
// (a regular file is replaced only when the new one is complete). False with the
// system's reason, and what may help, in *error on failure.
bool WriteContents(const QByteArray& contents, const QString& name, QString* error) {
    OutputFailure failure;
    if (WriteOutputFile(QFile::encodeName(name).toStdString(), contents, &failure)) return true;
    *error = QString::fromLocal8Bit(failure.reason());
    if (const std::string advice = OutputAdvice(failure.errorNumber); !advice.empty())
        *error += QLatin1Char('\n') + QString::fromStdString(advice);
    return false;
}

// The image as a Windows bitmap or PNG file's bytes (QImageWriter's encoding).
bool EncodeImage(const QImage& image, const QByteArray& format, QByteArray* bytes, QString* error) {
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (writer.write(image)) return true;
    *error = writer.errorString();
    return false;
}

}  // namespace

// The selection as the chart reads it: straight from the controls.
class Form1::ControlSelection final : public ChartSelection {
public:
    explicit ControlSelection(const Form1& form) : form_(form) {}
    std::string dayCaption() const override { return form_.Label15->text().toStdString(); }
    int monthIndex() const override { return form_.List2->currentRow(); }
    std::string monthText() const override {
        const QListWidgetItem* item = form_.List2->currentItem();
        return item ? item->text().toStdString() : std::string();
    }
    std::string monthCaption() const override { return form_.Label14->text().toStdString(); }
    std::string yearCaption() const override { return form_.Label13->text().toStdString(); }
    int monthLength() const override { return form_.HScroll1->maximum(); }
    bool showDeclination() const override { return form_.Check1[0]->isChecked(); }
    bool showLatitude() const override { return form_.Check1[1]->isChecked(); }
    bool moreInLists() const override { return form_.mnuMoreItem != nullptr && form_.mnuMoreItem->isChecked(); }
    bool showAltitude() const override { return form_.placeOption_ != nullptr && form_.placeOption_->showAltitude(); }

private:
    const Form1& form_;
};

// Where a redraw puts the date caption and the two event lists.
class Form1::ControlTexts final : public DayEventTexts {
public:
    explicit ControlTexts(Form1& form) : form_(form) {}
    void setDateCaption(const std::string& text) override { form_.Label5->setText(ToQString(text)); }
    void setLunarEvents(const std::string& text) override { ShowList(form_.Text1, text); }
    void setPlanetEvents(const std::string& text) override { ShowList(form_.Text2, text); }

private:
    Form1& form_;
};

Form1::Form1(UiServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), settings_(services_.settings) {
    if (!services_.redraw) services_.redraw = [](ChartContext& chart) { RedrawChart(chart); };
    settings_.setWarning([this](const QString& why) {
        if (services_.messages) services_.messages->warning(this, QStringLiteral("Options"), why);
    });
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Selwick " SELWICK_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/selwick/selwick.png")));
    setFont(ControlFont());

    createControls();
    createLegend();
    createMenu();
    createZoneCommands();
    createDateCommands();
    selection_ = std::make_unique<ControlSelection>(*this);
    texts_ = std::make_unique<ControlTexts>(*this);
    connectHandlers();

    // Client area 11880 x 8295 twips with its corner at 60, 630 twips on the screen;
    // the menu bar lies above it.
    const QRect client = TwipsRect(60, 630, 11880, 8295);
    const int menuHeight = menuBar()->sizeHint().height();
    resize(client.width(), client.height() + menuHeight + statusBar()->sizeHint().height());
    move(client.left(), client.top() - menuHeight);
    designedSize_ = size();
}

Form1::~Form1() {
    // The chart's events reach the readout no more once the window's members go.
    Picture9->removeEventFilter(this);
    unload();
}

void Form1::createControls() {
    auto* client = new ClientArea(this, [this] { layoutChart(); });
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(TwipsRect(0, 0, 11880, 8295).size());
    setCentralWidget(client);

    const QColor grey = VbColour(kCaptionGrey);
    const QColor yellow = VbColour(kValueYellow);

    // The month list lies beneath the chart and is never shown.
    List2 = new QListWidget(client);
    List2->setGeometry(TwipsRect(6120, 960, 1575, 1035));
    for (const char* name : kMonthNames) List2->addItem(QString::fromLatin1(name));
    List2->setVisible(false);
    List2->setEnabled(false);

    Picture9 = new ChartPicture(surface_, picture_, client);
    Picture9->setObjectName(QStringLiteral("Picture9"));
    Picture9->move(TwipsToPixels(2400), TwipsToPixels(360));
    // The chart takes the date keys when clicked or tabbed to, and reads the
    // pointer for the readout.
    Picture9->setFocusPolicy(Qt::StrongFocus);
    Picture9->setMouseTracking(true);
    Picture9->installEventFilter(this);

    Frame1 = new QGroupBox(QStringLiteral("Settings"), client);
    Frame1->setGeometry(TwipsRect(120, 240, 2055, 6015));
    Frame4 = new QGroupBox(QStringLiteral("Legend"), client);
    Frame4->setGeometry(TwipsRect(120, 6360, 2055, 1815));

    Label3 = MakeLabel(client, TwipsRect(2400, 6480, 3375, 255), QStringLiteral("Lunar Cycles"), true);
    Label5 = MakeLabel(client, TwipsRect(5760, 6480, 2655, 255), QString(), true, &yellow);
    Label4 = MakeLabel(client, TwipsRect(8400, 6480, 3375, 255), QStringLiteral("Planetary Extremes"),
                       true);
    Text1 = MakeEventList(client, TwipsRect(2400, 6720, 4695, 1455));
    Text2 = MakeEventList(client, TwipsRect(7080, 6720, 4695, 1455));

    Label1[0] = MakeLabel(Frame1, TwipsRect(360, 600, 735, 255), QStringLiteral("Day"), true, &grey);
    Label15 = MakeLabel(Frame1, TwipsRect(1080, 600, 615, 255), QStringLiteral("1"), true, &yellow);
    HScroll1 = MakeScrollBar(Frame1, TwipsRect(360, 840, 1335, 375), 1, 31, 15);
    Label14 = MakeLabel(Frame1, TwipsRect(360, 1440, 1335, 255), QStringLiteral("February"), true,
                        &yellow);
    HScroll6 = MakeScrollBar(Frame1, TwipsRect(360, 1680, 1335, 375), 1, 12, 1);
    Label1[1] = MakeLabel(Frame1, TwipsRect(360, 2280, 615, 255), QStringLiteral("Year"), true, &grey);
    Label13 = MakeLabel(Frame1, TwipsRect(960, 2280, 735, 255), QStringLiteral("2000"), true, &yellow);
    HScroll4 = MakeScrollBar(Frame1, TwipsRect(360, 2520, 1335, 375), 0, kLastYear - kFirstYear, 60);

    Check2 = new QCheckBox(QStringLiteral("Intraday Chart"), Frame1);
    Check2->setGeometry(TwipsRect(360, 3120, 1455, 255));

    Label10 = MakeLabel(Frame1, TwipsRect(360, 3840, 1335, 255), QStringLiteral("Timezone:"), true,
                        &grey);
    List1 = new QListWidget(Frame1);
    List1->setGeometry(TwipsRect(360, 4080, 1335, 840));
    for (const char* item : kTimeZoneItems) List1->addItem(QString::fromLatin1(item));
    List1->setCurrentRow(-1);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Item 12 ends in tabs; the list scrolls up and down only.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);
    SetBackground(List1->viewport(), VbColour(kListWhite));

    Check1[0] = new QCheckBox(QStringLiteral("Show Declination"), Frame1);
    Check1[0]->setGeometry(TwipsRect(240, 5160, 1695, 255));
    Check1[0]->setChecked(true);
    Check1[1] = new QCheckBox(QStringLiteral("Show Latitude"), Frame1);
    Check1[1]->setGeometry(TwipsRect(240, 5520, 1695, 255));
    Check1[1]->setChecked(true);

    HScroll1->setFocus();
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll6->setObjectName(QStringLiteral("HScroll6"));
    HScroll4->setObjectName(QStringLiteral("HScroll4"));
    List1->setObjectName(QStringLiteral("List1"));
    List2->setObjectName(QStringLiteral("List2"));
}

void Form1::layoutChart() {
    if (!Picture9 || !Text2) return;  // still being built
    const QSize client = centralWidget()->size().expandedTo(kDesignedClient);
    if (underChart_.empty()) {
        // The captions and lists under the chart, at their places as created.
        for (QWidget* caption : {Label3, Label5, Label4})
            underChart_.push_back({caption, caption->geometry(), false});
        for (QWidget* list : {Text1, Text2}) underChart_.push_back({list, list->geometry(), true});
    }
    // The chart and the lists share the height beyond the designed one as they share
    // the designed height, so that the lists grow with the window too; the chart
    // takes all the width its share of the height lets it use.
    const int listHeight = underChart_.back().designed.height();
    const int extraHeight = client.height() - kDesignedClient.height();
    const int chartExtraHeight = static_cast<int>(
        std::lround(double(extraHeight) * kDesignedChart.height() / (kDesignedChart.height() + listHeight)));
    const QSize fitted = ChartPicture::FittedSize(
        QSize(client.width() - kDesignedClient.width(), chartExtraHeight) + kDesignedChart);
    // The chart grows from its corner, which stays where it was created.
    const QPoint chartCorner = Picture9->pos();
    Picture9->setGeometry(QRect(chartCorner, fitted));

    // The captions and lists under the chart keep their places relative to it: they
    // widen with it, and the lists reach down to the client area's bottom margin.
    const double widthFactor = double(fitted.width()) / kDesignedChart.width();
    const int drop = fitted.height() - kDesignedChart.height();
    const int bottomMargin = kDesignedClient.height() - (underChart_.back().designed.bottom() + 1);
    auto scaledX = [&](int x) {
        return chartCorner.x() + static_cast<int>(std::lround((x - chartCorner.x()) * widthFactor));
    };
    for (const UnderChart& control : underChart_) {
        const QRect& designed = control.designed;
        const int left = scaledX(designed.left());
        const int top = designed.top() + drop;
        const int height = control.reachesBottom ? client.height() - bottomMargin - top : designed.height();
        control.widget->setGeometry(left, top, scaledX(designed.left() + designed.width()) - left, height);
    }
}

void Form1::restoreWindowSize() {
    const SettingsFile& store = *services_.settings;
    bool widthOk = false, heightOk = false;
    const int width = store.value(kWindowWidthKey).toString().toInt(&widthOk);
    const int height = store.value(kWindowHeightKey).toString().toInt(&heightOk);
    if (!widthOk || !heightOk) return;
    const QSize largest = designedSize_ * kLargestWindowFactor;
    if (width < designedSize_.width() || height < designedSize_.height() || width > largest.width() ||
        height > largest.height())
        return;
    // A size stored on a larger screen, or at a smaller scale, is fitted with the
    // window's frame to the screen's available area. The window system adds the
    // frame once the window is shown: until then the style's title bar and
    // window frame stand for it.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    if (frame.isNull()) {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        frame = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border, border,
                         border);
    }
    const QRect wanted(pos(), QSize(width, height).grownBy(frame));
    const QRect fitted = FittedWindowFrame(wanted, designedSize_.grownBy(frame), screen()->availableGeometry());
    resize(fitted.size().shrunkBy(frame));
    if (fitted.topLeft() != pos()) move(fitted.topLeft());
    // The stored size stays for a larger screen unless the user changes this one.
    if (size() != QSize(width, height)) fittedSize_ = size();
}

QRect Form1::FittedWindowFrame(const QRect& wanted, const QSize& smallest, const QRect& available) {
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(smallest);
    // Moved no more than it takes to lie within available; the top-left corner
    // stays on it when the window is larger.
    const int left = std::max(available.left(), std::min(wanted.left(), available.right() + 1 - size.width()));
    const int top = std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

void Form1::storeWindowSize() {
    SettingsFile& store = *services_.settings;
    const QString width = QString::number(this->width());
    const QString height = QString::number(this->height());
    if (store.value(kWindowWidthKey).toString() == width && store.value(kWindowHeightKey).toString() == height)
        return;
    if (fittedSize_ && size() == *fittedSize_) return;  // fitted to this screen, not chosen
    // An unchanged designed size leaves a store without the keys as it is.
    if (!store.contains(kWindowWidthKey) && !store.contains(kWindowHeightKey) && size() == designedSize_)
        return;
    store.setValue(kWindowWidthKey, width);
    store.setValue(kWindowHeightKey, height);
    store.sync();
}

void Form1::createLegend() {
    // Lines and labels in twips from the frame's corner; the colours are the curves'.
    auto row = [this](QWidget* widget, int index) { legend_.push_back({widget, widget->geometry(), index}); };
    row(MakeLegendLine(Frame4, 120, 360, 480, 4, 0x00FF00), 0);
    row(MakeLegendLine(Frame4, 360, 600, 480, 4, 0x0000FF), 0);
    row(MakeLegendLine(Frame4, 120, 600, 840, 4, 0xFFFF00), 1);
    row(MakeLegendLine(Frame4, 120, 600, 1200, 2, 0xFF00FF), 2);
    row(MakeLegendLine(Frame4, 120, 600, 1560, 2, 0xFF0000), 3);
    auto legendLabel = [this](int top, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), Frame4);
        label->setGeometry(TwipsRect(840, top, 1095, 255));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    Label2[0] = legendLabel(360, "Lunar Phase");
    Label2[1] = legendLabel(720, "Distance");
    Label2[3] = legendLabel(1080, "Declination");
    Label2[2] = legendLabel(1440, "Latitude");
    int labelRow = 0;
    for (QLabel* label : {Label2[0], Label2[1], Label2[3], Label2[2]}) row(label, labelRow++);
    // The altitude curve's row, shown while the chart draws that curve.
    constexpr int kAltitudeRow = 4;
    altitudeLegendLine = MakeLegendLine(Frame4, 120, 600, 480 + kAltitudeRow * kLegendRowTwips, 4, chart::kOrange);
    altitudeLegendLabel = legendLabel(360 + kAltitudeRow * kLegendRowTwips, "Altitude");
    altitudeLegendLabel->setToolTip(QStringLiteral("The Moon's altitude at your place: 0 is the horizon, "
                                                   "100 on the chart's scale is 90\u00B0"));
    for (QWidget* widget : {altitudeLegendLine, static_cast<QWidget*>(altitudeLegendLabel)}) {
        row(widget, kAltitudeRow);
        widget->setVisible(false);
    }
}

void Form1::showAltitudeLegend(bool shown) {
    if (altitudeLegendLabel->isVisibleTo(Frame4) == shown) return;
    for (const LegendItem& item : legend_) {
        const int lift = shown ? kCloseLiftPixels + item.row * (TwipsToPixels(kLegendRowTwips) - kCloseRowPixels) : 0;
        item.widget->setGeometry(item.designed.translated(0, -lift));
    }
    altitudeLegendLine->setVisible(shown);
    altitudeLegendLabel->setVisible(shown);
}

void Form1::createMenu() {
    QMenuBar* bar = menuBar();
    mnuChartSaveItem = bar->addAction(QStringLiteral("&Save"));
    mnuExportEventsItem = bar->addAction(QStringLiteral("&Export Events..."));
    mnuPrintItem = bar->addAction(QStringLiteral("&Print..."));
    mnuView = bar->addMenu(QStringLiteral("&View"));
    mnuView->setToolTipsVisible(true);
    mnuEphemerisItem = mnuView->addAction(QStringLiteral("Curves from the &Ephemeris"));
    mnuEphemerisItem->setCheckable(true);
    mnuEphemerisItem->setToolTip(QStringLiteral(
        "Draw the curves from Swiss Ephemeris (DE431), the source of the event lists, "
        "instead of the chart's closed-form model"));
    mnuMoreItem = mnuView->addAction(QStringLiteral("&More in the Lists"));
    mnuMoreItem->setCheckable(true);
    mnuMoreItem->setToolTip(QStringLiteral(
        "Add First and Last Quarter, the equinoxes and solstices, and the Moon's phase, "
        "illumination and age to the lists"));
    mnuTutorialItem = bar->addMenu(QStringLiteral("&Tutorial"));
    mnuTut1Item = mnuTutorialItem->addAction(QStringLiteral("Tutorial &1"));
    mnuTut2Item = mnuTutorialItem->addAction(QStringLiteral("Tutorial &2"));
    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelpItem = mnuHelp->addAction(QStringLiteral("&Help..."));
    mnuHelpItem->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuHomeItem = mnuHelp->addAction(QStringLiteral("&Homepage..."));
    mnuHelp->addSeparator();
    mnuAboutItem = mnuHelp->addAction(QStringLiteral("&About..."));
}

void Form1::createZoneCommands() {
    mnuOptions = new QMenu(QStringLiteral("&Options"), this);
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuOptions);
    mnuTimeZoneItem = mnuOptions->addAction(QStringLiteral("&Time Zone..."));
    connect(mnuTimeZoneItem, &QAction::triggered, this, &Form1::onTimeZoneCommandChosen);

    // In the frame's margin right of the list, level with its first row.
    cmdTimeZone = new QToolButton(Frame1);
    cmdTimeZone->setObjectName(QStringLiteral("cmdTimeZone"));
    cmdTimeZone->setText(QStringLiteral("..."));
    cmdTimeZone->setToolTip(QStringLiteral("Time Zone...: a named zone with daylight saving"));
    cmdTimeZone->setGeometry(TwipsRect(1710, 4080, 300, 300));
    cmdTimeZone->setFocusPolicy(Qt::TabFocus);
    connect(cmdTimeZone, &QToolButton::clicked, this, &Form1::onTimeZoneCommandChosen);

    // Options > Place... and Show Altitude; the dialog suggests the selected named zone's city.
    placeOption_ = new PlaceOption(
        settings_, state_, mnuOptions, Frame1, centralWidget(),
        [this] {
            return List1->currentRow() == kNamedZoneIndex && namedZone_ ? QString::fromStdString(namedZone_->Name())
                                                                        : QString();
        },
        [this] {
            return services_.ephemerisFolder.isEmpty() ? ephemeris::EphemerisFolder()
                                                       : QFile::encodeName(services_.ephemerisFolder).toStdString();
        },
        [this](const QString& why) {
            if (services_.messages) services_.messages->warning(this, QStringLiteral("Place"), why);
        },
        this);
    connect(placeOption_, &PlaceOption::changed, this, [this] { redrawChart(); });
    connect(placeOption_, &PlaceOption::zoneWanted, this, [this](const QString& name) {
        if (!chooseNamedZone(name) && services_.messages)
            services_.messages->warning(this, QStringLiteral("Place"),
                                        QStringLiteral("The system does not know the time zone %1.").arg(name));
    });
}

void Form1::connectHandlers() {
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { onDayScrollChanged(); });
    connect(HScroll6, &QScrollBar::valueChanged, this, [this] { onMonthScrollChanged(); });
    connect(HScroll4, &QScrollBar::valueChanged, this, [this] { onYearScrollChanged(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { onModeToggled(); });
    connect(Check1[0], &QCheckBox::toggled, this, [this] { onCurveOptionToggled(0); });
    connect(Check1[1], &QCheckBox::toggled, this, [this] { onCurveOptionToggled(1); });
    connect(List1, &QListWidget::currentRowChanged, this, [this] { onTimeZoneChanged(); });
    connect(Picture9, &ChartPicture::pressed, this, &Form1::onChartPressed);

    connect(mnuChartSaveItem, &QAction::triggered, this, &Form1::onSaveChosen);
    connect(mnuPrintItem, &QAction::triggered, this, &Form1::onPrintChosen);
    connect(mnuExportEventsItem, &QAction::triggered, this, &Form1::onExportEventsChosen);
    connect(mnuEphemerisItem, &QAction::triggered, this, &Form1::onEphemerisChosen);
    connect(mnuMoreItem, &QAction::triggered, this, &Form1::onMoreChosen);
    connect(mnuTut1Item, &QAction::triggered, this, &Form1::onTutorial1Chosen);
    connect(mnuTut2Item, &QAction::triggered, this, &Form1::onTutorial2Chosen);
    connect(mnuHelpItem, &QAction::triggered, this, &Form1::onHelpChosen);
    connect(mnuHomeItem, &QAction::triggered, this, &Form1::onHomePageChosen);
    connect(mnuAboutItem, &QAction::triggered, this, &Form1::onAboutChosen);
}

void Form1::load() {
    const QString folder = services_.programFolder;
    QDir::setCurrent(folder);
    OpenEventDatabases(state_, QFile::encodeName(folder).toStdString());

    const QDate today = ClampToChartRange(services_.today ? services_.today() : QDate());
    List2->setCurrentRow(today.month() - 1);
    // The year bar starts at 1960 while Label13 says 2000: in 1960 the bar's value
    // does not change, so the year handler is called directly to bring the year and
    // month controls in step.
    if (HScroll4->value() == today.year() - kFirstYear)
        onYearScrollChanged();
    else
        HScroll4->setValue(today.year() - kFirstYear);
    HScroll6->setValue(today.month());
    HScroll1->setValue(today.day());

    // A stored zone name the system knows becomes item 26, selected or not; any
    // other stored name stays in the store untouched and adds nothing.
    const QString zoneName = settings_.read(QStringLiteral("Zone"), QString());
    namedZone_ = NamedZoneFromText(zoneName);
    if (namedZone_) {
        List1->addItem(zoneName);
        List1->item(kNamedZoneIndex)->setToolTip(zoneName);
    }

    // The list has no selection yet, so selecting an item always runs the handler,
    // which writes "TZ" back and redraws.
    int zone = 12;
    if (services_.settings && services_.settings->allKeys().isEmpty() && chooseSystemZoneAtFirstStart())
        zone = kNamedZoneIndex;
    else if (!settings_.read(QStringLiteral("TZ"), QString()).isEmpty())
        zone = TimeZoneIndexFromText(settings_.read(QStringLiteral("TZ"), QStringLiteral("0")),
                                     namedZone_ != nullptr);
    List1->setCurrentRow(zone);

    Check1[1]->setChecked(CheckValueFromText(settings_.read(QStringLiteral("Latit"), QStringLiteral("1"))) == 1);
    Check1[0]->setChecked(CheckValueFromText(settings_.read(QStringLiteral("Declin"), QStringLiteral("1"))) == 1);

    // The first chart is drawn from the stored source. A stored "1" whose files
    // are gone draws the model, says why, and stays stored for when they are back.
    if (OffByDefaultValueFromText(settings_.read(QStringLiteral("Ephem"), QStringLiteral("0"))) == 1) {
        QString why;
        state_.positionSource = ephemerisSource(&why);
        mnuEphemerisItem->setChecked(state_.positionSource != nullptr);
        if (!state_.positionSource && services_.messages)
            services_.messages->warning(this, QStringLiteral("Curves from the Ephemeris"), why);
    }

    mnuMoreItem->setChecked(OffByDefaultValueFromText(settings_.read(QStringLiteral("More"), QStringLiteral("0"))) == 1);
    placeOption_->restore();

    state_.chartMode = "D";
    onDayScrollChanged();
    restoreWindowSize();
    // A settings file that cannot keep the options is told of before they are chosen.
    settings_.tellProblem();
    loaded_ = true;
}

void Form1::onDayScrollChanged() {
    Label15->setText(QString::number(HScroll1->value()));
    if (state_.chartMode == "D")
        state_.columns = static_cast<std::int16_t>(HScroll1->maximum());
    else if (state_.chartMode == "H")
        state_.columns = 24;
    redrawChart();
}

void Form1::onMonthScrollChanged() {
    List2->setCurrentRow(HScroll6->value() - 1);
    Label14->setText(List2->currentItem() ? List2->currentItem()->text() : QString());
    {
        // Lowering the maximum may pull the value down with it; that is no change of
        // the user's, and the value becomes 1 right below.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setMaximum(MonthLength(Label13->text().toInt(), HScroll6->value()));
    }
    HScroll1->setValue(1);
    onDayScrollChanged();
}

void Form1::onYearScrollChanged() {
    Label13->setText(QString::number(HScroll4->value() + kFirstYear));
    HScroll6->setValue(1);
    onMonthScrollChanged();
}

void Form1::onModeToggled() {
    if (!Check2->isChecked()) {
        state_.chartMode = "D";
        state_.columns = static_cast<std::int16_t>(HScroll1->maximum());
    } else {
        state_.chartMode = "H";
        state_.columns = 24;
    }
    redrawChart();
}

void Form1::onCurveOptionToggled(int index) {
    const QString value = Check1[index]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings_.write(index == 1 ? QStringLiteral("Latit") : QStringLiteral("Declin"), value);
    onDayScrollChanged();
}

void Form1::onTimeZoneChanged() {
    const int index = List1->currentRow();
    if (index < 0) return;
    if (index == kNamedZoneIndex) {
        settings_.write(QStringLiteral("TZ"), QString::number(index));
        state_.localClock = namedZone_;
        redrawChart();
        return;
    }
    state_.localClock.reset();
    float offset = static_cast<float>(index - 12);
    settings_.write(QStringLiteral("TZ"), QString::number(index));
    // Item 18 is India's +5:30; the items after it are one hour less than index - 12.
    if (offset == 6)
        offset = 5.5F;
    else if (offset > 6)
        offset -= 1;
    state_.tzOffset = offset;
    redrawChart();
}

void Form1::onChartPressed(Qt::MouseButton, Qt::KeyboardModifiers, float xTwips, float) {
    if (state_.chartMode == "H") {
        Check2->setChecked(false);
        return;
    }
    if (state_.chartMode != "D") return;

    const float dx = xTwips - static_cast<float>(state_.plotLeft);
    const int days = HScroll1->maximum();
    const int plotWidth = state_.columnWidth * days;
    if (dx < 0) {
        if (HScroll6->value() > 1) {
            HScroll6->setValue(HScroll6->value() - 1);
        } else if (HScroll4->value() > 0) {
            HScroll4->setValue(HScroll4->value() - 1);
            HScroll6->setValue(12);
        }
    } else if (dx > static_cast<float>(plotWidth)) {
        if (HScroll6->value() < 12) {
            HScroll6->setValue(HScroll6->value() + 1);
        } else if (HScroll4->value() < kLastYear - kFirstYear) {
            HScroll4->setValue(HScroll4->value() + 1);
            HScroll6->setValue(1);
        }
    } else if (state_.columnWidth > 0) {
        int day = static_cast<int>(std::floor(dx / static_cast<float>(state_.columnWidth))) + 1;
        if (day > days) day = days;  // only the frame's right edge itself
        HScroll1->setValue(day);
        Check2->setChecked(true);
    }
}

void Form1::redrawChart() {
    ChartContext chart{state_, picture_, *selection_, *texts_};
    // No exception may cross the event loop; a failed redraw leaves what it drew.
    std::string failure;
    auto redraw = [&] {
        failure.clear();
        try {
            services_.redraw(chart);
        } catch (const std::exception& e) {
            failure = e.what();
            qWarning("Selwick: the chart could not be drawn: %s", e.what());
        }
    };
    const bool fromEphemeris = ephemeris_ && state_.positionSource == ephemeris_;
    if (fromEphemeris) ephemeris_->Retry();
    redraw();
    if (fromEphemeris && !ephemeris_->failure().empty()) {
        // The samples before the failure came from the ephemeris: the chart is drawn
        // again wholly from the model (the fallback keeps answering from it until the
        // next Retry), and the user is told once, not at every redraw it fails.
        const QString reason = QString::fromUtf8(ephemeris_->failure().c_str());
        redraw();
        if (!ephemerisFailureShown_ && services_.messages) {
            services_.messages->warning(
                this, QStringLiteral("Curves from the Ephemeris"),
                QStringLiteral("The ephemeris cannot give the curves of this chart, so the chart's model "
                               "draws them:\n%1")
                    .arg(reason));
        }
        ephemerisFailureShown_ = true;
    } else if (fromEphemeris) {
        ephemerisFailureShown_ = false;
    }
    if (!failure.empty() && state_.moonHorizon) {
        // What the place adds (its eclipses) could not be worked out: the chart and
        // lists are drawn again without the place, and the user is told once for
        // each failure, not at every redraw.
        const std::string placeFailure = failure;
        std::shared_ptr<const MoonHorizon> horizon = std::exchange(state_.moonHorizon, nullptr);
        redraw();
        state_.moonHorizon = std::move(horizon);
        if (placeFailure != placeFailureShown_ && services_.messages) {
            services_.messages->warning(this, QStringLiteral("Your Place"),
                                        QStringLiteral("The ephemeris cannot tell what your place sees of this "
                                                       "day, so the lists leave the place out:\n%1")
                                            .arg(QString::fromUtf8(placeFailure.c_str())));
        }
        placeFailureShown_ = placeFailure;
    } else if (failure.empty()) {
        placeFailureShown_.clear();
    }
    Picture9->update();
    showAltitudeLegend(state_.chartMode == "H" && state_.moonHorizon && selection_->showAltitude());
    // The pointer stays where it was over another moment: the readout follows the chart.
    if (pointer_) onChartPointer(*pointer_);
}

std::shared_ptr<const PositionSource> Form1::ephemerisSource(QString* why) {
    if (ephemeris_) return ephemeris_;
    const std::string folder = services_.ephemerisFolder.isEmpty()
                                   ? ephemeris::EphemerisFolder()
                                   : QFile::encodeName(services_.ephemerisFolder).toStdString();
    try {
        ephemeris_ = std::make_shared<const FallbackPositionSource>(
            std::make_shared<const ephemeris::EphemerisPositionSource>(folder));
        mnuEphemerisItem->setToolTip(QStringLiteral("Draw the curves from Swiss Ephemeris (DE431) in %1, "
                                                    "the source of the event lists, instead of the "
                                                    "chart's closed-form model")
                                         .arg(QFile::decodeName(folder.c_str())));
    } catch (const std::exception& e) {
        *why = QStringLiteral("The curves cannot be taken from the ephemeris, so the chart's model "
                              "draws them:\n%1")
                   .arg(QString::fromUtf8(e.what()));
        mnuEphemerisItem->setToolTip(QStringLiteral("Unavailable: %1").arg(QString::fromUtf8(e.what())));
    }
    return ephemeris_;
}

void Form1::onEphemerisChosen(bool checked) {
    if (checked) {
        QString why;
        std::shared_ptr<const PositionSource> source = ephemerisSource(&why);
        if (!source) {
            mnuEphemerisItem->setChecked(false);
            if (services_.messages)
                services_.messages->warning(this, QStringLiteral("Curves from the Ephemeris"), why);
            return;
        }
        state_.positionSource = std::move(source);
    } else {
        state_.positionSource.reset();
    }
    ephemerisFailureShown_ = false;
    settings_.write(QStringLiteral("Ephem"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    redrawChart();
}

void Form1::onMoreChosen(bool checked) {
    settings_.write(QStringLiteral("More"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    redrawChart();
}

QUrl Form1::helpPage() const {
    return QUrl::fromLocalFile(QDir(services_.programFolder).filePath(QStringLiteral("help.htm")));
}

QUrl Form1::tutorialPage(int number) const {
    return QUrl::fromLocalFile(
        QDir(services_.programFolder).filePath(QStringLiteral("tutorial/SW%1.htm").arg(number)));
}

QUrl Form1::homePage() const {
    if (services_.homePage.isEmpty()) return helpPage();
    return QUrl(services_.homePage);
}

void Form1::onSaveChosen() {
    if (!services_.saveDialog) return;
    const QString initialFolder = SaveFolder(services_.programFolder) + '/';
    QStringList filters;
    for (const auto& f : kSaveFormats) filters << QString::fromLatin1(f.filter);
    QString chosenFilter = filters.front();
    const std::optional<QString> name = services_.saveDialog->askSaveFileName(
        this, initialFolder, filters.join(QStringLiteral(";;")), &chosenFilter, true);
    if (!name || name->isEmpty()) return;
    // The name's extension decides; a name without one takes the chosen filter's format.
    ChartFormat format = ChartFormat::Bitmap;
    for (const auto& f : kSaveFormats) {
        if (chosenFilter == QLatin1String(f.filter)) format = f.format;
    }
    format = ChartFormatOfName(*name).value_or(format);
    QString error;
    bool written = false;
    if (format == ChartFormat::Bitmap || format == ChartFormat::Png) {
        QByteArray bytes;
        written = EncodeImage(surface_.Image(), format == ChartFormat::Png ? "PNG" : "BMP", &bytes, &error) &&
                  WriteContents(bytes, *name, &error);
    } else {
        const ChartDrawing draw = [this](ChartSurface& surface) { picture_.replay(surface); };
        // With a place, the drawing says under the chart where its rise and set
        // times are for, and in which zone; without one it is the chart alone.
        const QString place = placeText();
        const QString note = place.isEmpty() ? QString() : ZoneAndPlaceLine(zoneText(), place);
        QString title = windowTitle() + ' ' + Label5->text();
        if (!place.isEmpty()) title += QStringLiteral(", ") + place;
        written = WriteContents(ChartFileContents(format, draw, 1, title, note), *name, &error);
    }
    if (!written) {
        if (services_.messages)
            services_.messages->warning(this, QStringLiteral("Save"),
                                        QStringLiteral("The chart could not be saved as %1:\n%2")
                                            .arg(QDir::toNativeSeparators(*name), error));
        return;
    }
    showNote(QStringLiteral("Saved the chart as %1").arg(QDir::toNativeSeparators(*name)));
    openWithDesktop(QUrl::fromLocalFile(*name), QStringLiteral("the saved chart"));
}

void Form1::onPrintChosen() {
    if (!services_.printDialog) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Selwick ") + Label5->text());
    if (!services_.printDialog->askPrinter(this, printer)) return;
    const DayListTexts texts{Label5->text(), Text1->toPlainText(), Text2->toPlainText(), zoneText(), placeText(),
                             altitudeLegendLabel->isVisibleTo(Frame4)};
    if (!PrintChartPage(printer, picture_, texts)) {
        if (services_.messages)
            services_.messages->warning(this, QStringLiteral("Print"),
                                        QStringLiteral("The chart could not be printed."));
        return;
    }
    const QString where = printer.outputFileName().isEmpty()
                              ? QStringLiteral("on %1").arg(printer.printerName())
                              : QStringLiteral("to %1").arg(QDir::toNativeSeparators(printer.outputFileName()));
    showNote(QStringLiteral("Printed the chart of %1 %2").arg(Label5->text(), where));
}

QString Form1::zoneText() const {
    const QListWidgetItem* zone = List1->currentItem();
    return zone ? zone->text().simplified() : QString();
}

QString Form1::placeText() const {
    return state_.moonHorizon ? QString::fromStdString(state_.moonHorizon->PlaceName()) : QString();
}

void Form1::onExportEventsChosen() {
    if (!services_.exportPrompts) return;
    const QDate shown(Label13->text().toInt(), List2->currentRow() + 1, Label15->text().toInt());
    const std::optional<QString> written =
        ExportEventsCommand(this, state_, shown, *services_.exportPrompts, services_.messages.get());
    if (written) showNote(QStringLiteral("Exported the events to %1").arg(QDir::toNativeSeparators(*written)));
}

void Form1::onTutorial1Chosen() { openWithDesktop(tutorialPage(1), QStringLiteral("the tutorial page")); }

void Form1::onTutorial2Chosen() { openWithDesktop(tutorialPage(2), QStringLiteral("the tutorial page")); }

void Form1::onHelpChosen() { openWithDesktop(helpPage(), QStringLiteral("the help page")); }

void Form1::onHomePageChosen() {
    openWithDesktop(homePage(), services_.homePage.isEmpty() ? QStringLiteral("the help page")
                                                             : QStringLiteral("the home page"));
}

void Form1::openWithDesktop(const QUrl& target, const QString& what) {
    if (!services_.shell || services_.shell->tryOpen(this, target)) return;
    if (!services_.messages) return;
    const QString where = target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile()) : target.toString();
    const bool missing = target.isLocalFile() && !QFileInfo::exists(target.toLocalFile());
    services_.messages->warning(
        this, QStringLiteral("Open"),
        missing ? QStringLiteral("Selwick cannot open %1: the file is missing.\n%2").arg(what, where)
                : QStringLiteral("The desktop has no program to open %1. Open it yourself:\n%2").arg(what, where));
}

void Form1::showNote(const QString& text) {
    note_ = text;
    lblStatus->setText(text);
}

void Form1::onAboutChosen() {
    if (!aboutBox_) {
        AboutLink home{services_.homePage.isEmpty() ? QStringLiteral("Selwick help") : services_.homePage,
                       homePage()};
        AboutLink second{QStringLiteral("Tutorial: reading the chart"), tutorialPage(1)};
        const bool helpHome = services_.homePage.isEmpty();
        aboutBox_ = std::make_unique<frmAbout>(
            [this, helpHome](const QUrl& target) {
                openWithDesktop(target, target == homePage() && !helpHome ? QStringLiteral("the home page")
                                        : target == homePage()            ? QStringLiteral("the help page")
                                                                          : QStringLiteral("the tutorial page"));
            },
            std::move(home), std::move(second));
        aboutBox_->setWindowIcon(windowIcon());
    }
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}

void Form1::onTimeZoneCommandChosen() {
    if (!zoneDialog_) {
        zoneDialog_ = new ZoneDialog(ZoneNames(), QString::fromStdString(SystemZoneName()), this);
        connect(zoneDialog_, &QDialog::accepted, this, [this] {
            const QString name = zoneDialog_->chosenName();
            if (!chooseNamedZone(name) && services_.messages)
                services_.messages->warning(this, QStringLiteral("Time Zone"),
                                            QStringLiteral("The system does not know the time zone %1.").arg(name));
        });
    }
    zoneDialog_->prepare(namedZone_ ? QString::fromStdString(namedZone_->Name()) : QString());
    zoneDialog_->open();
}

bool Form1::chooseNamedZone(const QString& name) {
    std::shared_ptr<const NamedZoneClock> clock = NamedZoneFromText(name);
    if (!clock) return false;
    namedZone_ = std::move(clock);
    settings_.write(QStringLiteral("Zone"), name);
    if (List1->count() <= kNamedZoneIndex) List1->addItem(name);
    // A long name is cut at the list's edge; the tip shows it whole.
    List1->item(kNamedZoneIndex)->setText(name);
    List1->item(kNamedZoneIndex)->setToolTip(name);
    // Choosing another zone while item 26 is selected changes no row: the handler
    // is called directly then.
    if (List1->currentRow() == kNamedZoneIndex)
        onTimeZoneChanged();
    else
        List1->setCurrentRow(kNamedZoneIndex);
    List1->scrollToItem(List1->currentItem());
    return true;
}

void Form1::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

void Form1::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (loaded_) storeWindowSize();
    if (aboutBox_) aboutBox_->close();
    if (zoneDialog_) zoneDialog_->close();
    if (placeOption_ && placeOption_->dialog()) placeOption_->dialog()->close();
    CloseEventDatabases(state_);
    emit unloaded();
}

void Form1::createDateCommands() {
    // Save, Export Events and Print stay on the menu bar as they are; the File menu
    // holds the same commands, so that their keys can be seen, and Quit.
    mnuChartSaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuExportEventsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuPrintItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile = new QMenu(QStringLiteral("&File"), this);
    menuBar()->insertMenu(mnuChartSaveItem, mnuFile);
    mnuFile->addAction(mnuChartSaveItem);
    mnuFile->addAction(mnuExportEventsItem);
    mnuFile->addAction(mnuPrintItem);
    mnuFile->addSeparator();
    mnuQuitItem = mnuFile->addAction(QStringLiteral("&Quit"));
    mnuQuitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuQuitItem, &QAction::triggered, this, &QWidget::close);

    mnuDate = new QMenu(QStringLiteral("&Date"), this);
    menuBar()->insertMenu(mnuView->menuAction(), mnuDate);
    mnuGoToDateItem = mnuDate->addAction(QStringLiteral("&Go to Date..."));
    mnuGoToDateItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuTodayItem = mnuDate->addAction(QStringLiteral("&Today"));
    mnuTodayItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(mnuGoToDateItem, &QAction::triggered, this, &Form1::onGoToDateChosen);
    connect(mnuTodayItem, &QAction::triggered, this, &Form1::onTodayChosen);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(lblStatus, 1);
    statusBar()->setSizeGripEnabled(false);
}

void Form1::onGoToDateChosen() {
    if (!goToDateDialog_) {
        goToDateDialog_ = new GoToDateDialog(this);
        connect(goToDateDialog_, &QDialog::accepted, this,
                [this] { showDate(goToDateDialog_->chosenDate()); });
    }
    goToDateDialog_->prepare(shownDate());
    goToDateDialog_->open();
    goToDateDialog_->dateField->setFocus();
}

void Form1::onTodayChosen() { showDate(ClampToChartRange(services_.today ? services_.today() : QDate())); }

QDate Form1::shownDate() const {
    return {Label13->text().toInt(), List2->currentRow() + 1, Label15->text().toInt()};
}

bool Form1::showDate(const QDate& date) {
    if (!date.isValid() || date < QDate(kFirstYear, 1, 1) || date > QDate(kLastYear, 12, 31)) return false;
    // Through the bars, as the user would move them: a new year selects 1 January
    // and a new month its 1st, then the day bar takes the day.
    if (HScroll4->value() != date.year() - kFirstYear) HScroll4->setValue(date.year() - kFirstYear);
    if (HScroll6->value() != date.month()) HScroll6->setValue(date.month());
    HScroll1->setValue(date.day());
    return true;
}

bool Form1::onChartKey(int key, Qt::KeyboardModifiers modifiers) {
    const QDate shown = shownDate();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left: showDate(shown.addDays(-1)); return true;
    case Qt::Key_Right: showDate(shown.addDays(1)); return true;
    case Qt::Key_PageUp: showDate(ctrl ? shown.addYears(-1) : shown.addMonths(-1)); return true;
    case Qt::Key_PageDown: showDate(ctrl ? shown.addYears(1) : shown.addMonths(1)); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Check2->setChecked(!Check2->isChecked()); return true;
    default: return false;
    }
}

void Form1::onChartWheel(int angleDelta) {
    constexpr int kNotch = 120;
    wheelAngle_ += angleDelta;
    const int notches = wheelAngle_ / kNotch;
    if (notches == 0) return;
    wheelAngle_ -= notches * kNotch;
    // Turned away from the user (positive) goes back in time, as a list scrolls up.
    const QDate shown = shownDate();
    if (state_.chartMode == "H")
        showDate(shown.addDays(-notches));
    else
        showDate(shown.addMonths(-notches));
}

std::optional<ChartReadout> Form1::readoutAt(QPointF pixels) const {
    try {
        return ReadoutAt(state_, *selection_, Picture9->twipsAt(pixels));
    } catch (const std::exception&) {
        return std::nullopt;  // a source that cannot serve this moment shows no readout
    }
}

std::optional<QString> Form1::markAt(QPointF pixels) {
    if (!marksRead_ || marksGeneration_ != picture_.generation()) {
        try {
            marks_ = ChartMarks(state_, *selection_);
        } catch (const std::exception&) {
            marks_.clear();
        }
        marksGeneration_ = picture_.generation();
        marksRead_ = true;
    }
    return MarkAt(marks_, Picture9->twipsAt(pixels));
}

void Form1::onChartPointer(QPointF pixels) {
    pointer_ = pixels;
    if (const std::optional<ChartReadout> readout = readoutAt(pixels)) {
        lblStatus->setText(readout->text);
        return;
    }
    // Marks stand above the plot only: the events are read there alone.
    const std::optional<QString> mark =
        Picture9->twipsAt(pixels).y() < state_.plotTop ? markAt(pixels) : std::nullopt;
    lblStatus->setText(mark ? *mark : note_);
}

void Form1::onChartPointerLeft() {
    pointer_.reset();
    lblStatus->setText(note_);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Picture9) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return onChartKey(key->key(), key->modifiers());
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        pointer_ = wheel->position();
        onChartWheel(wheel->angleDelta().y());
        return true;
    }
    case QEvent::MouseMove:
        onChartPointer(static_cast<QMouseEvent*>(event)->position());
        return false;
    case QEvent::Leave:
        onChartPointerLeft();
        return false;
    default:
        return false;
    }
}

bool Form1::chooseSystemZoneAtFirstStart() {
    if (!services_.systemZoneSources) return false;
    const std::string name = ResolveSystemZone(*services_.systemZoneSources);
    if (name.empty() || NamesUniversalTime(name)) return false;
    const QString zoneName = QString::fromStdString(name);
    std::shared_ptr<const NamedZoneClock> clock = NamedZoneFromText(zoneName);
    if (!clock) return false;
    namedZone_ = std::move(clock);
    settings_.write(QStringLiteral("Zone"), zoneName);
    List1->addItem(zoneName);
    List1->item(kNamedZoneIndex)->setToolTip(zoneName);
    return true;
}

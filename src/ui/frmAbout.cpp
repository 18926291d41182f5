#include "ui/frmAbout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

#include "SelwickProject.h"

#include "ui/Twips.h"
#include "ui/UiServices.h"

LinkLabel::LinkLabel(const QString& text, QUrl target, QWidget* parent)
    : QLabel(text, parent), target_(std::move(target)) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(target_.toString());
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit activated(target_);
    event->accept();
}

frmAbout::frmAbout(std::function<void(const QUrl&)> open, AboutLink homeLink, AboutLink secondLink)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      open_(std::move(open)) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(false);
    setSizeGripEnabled(false);
    setFont(ControlFont());
    const QRect client = TwipsRect(2130, 1455, 7740, 4440);
    setFixedSize(client.size());
    move(client.topLeft());

    lblTitle = new QLabel(QStringLiteral("Selwick"), this);
    lblTitle->setGeometry(TwipsRect(1920, 360, 3885, 480));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = ControlFont();
    titleFont.setPixelSize(24);  // 18 pt at 96 dots per inch
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    SetTextColour(lblTitle, VbColour(0x000000));

    lblVersion = new QLabel(QStringLiteral("Version: " SELWICK_VERSION), this);
    lblVersion->setGeometry(TwipsRect(1920, 1080, 3885, 225));
    lblVersion->setAlignment(Qt::AlignCenter);

    QFont linkFont = ControlFont();
    linkFont.setPixelSize(13);  // 9.75 pt at 96 dots per inch
    linkFont.setBold(true);
    Label2 = new LinkLabel(homeLink.text, homeLink.target, this);
    Label2->setGeometry(TwipsRect(2520, 2040, 2655, 255));
    Label3 = new LinkLabel(secondLink.text, secondLink.target, this);
    Label3->setGeometry(TwipsRect(1920, 2520, 3855, 255));
    for (LinkLabel* link : {Label2, Label3}) {
        link->setAlignment(Qt::AlignCenter);
        link->setFont(linkFont);
        SetTextColour(link, VbColour(0xFF0000));
        connect(link, &LinkLabel::activated, this, [this](const QUrl& target) {
            if (open_) open_(target);
        });
    }

    cmdOK = new QPushButton(this);
    cmdOK->setGeometry(TwipsRect(6120, 3600, 1260, 465));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    // Escape reaches QDialog::reject, which closes the box like the OK button.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showEvent(QShowEvent* event) {
    setWindowTitle(QStringLiteral("About"));
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setFocus();
    QDialog::showEvent(event);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels wide with the grey line over
    // its upper half, from (120, 3120) to (7560, 3120) twips.
    QPainter painter(this);
    const int y = TwipsToPixels(3120);
    const int left = TwipsToPixels(120);
    const int right = TwipsToPixels(7560);
    painter.fillRect(QRect(QPoint(left, y), QPoint(right, y + 1)), VbColour(0xFFFFFF));
    painter.fillRect(QRect(QPoint(left, y), QPoint(right, y)), VbColour(0x808080));
}

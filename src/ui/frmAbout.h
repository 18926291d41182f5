// Main window: the About box. Not modal and not owned by the main window, so the
// main window stays usable while it is open; Form1 keeps the single instance.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QPushButton;
class ShellOpener;

// A label that opens its address with the shell when clicked.
class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QUrl target, QWidget* parent);
    const QUrl& target() const { return target_; }

signals:
    void activated(const QUrl& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QUrl target_;
};

struct AboutLink {
    QString text;
    QUrl target;
};

class frmAbout final : public QDialog {
    Q_OBJECT
public:
    // open opens a link's target (with the desktop, saying so when it cannot).
    frmAbout(std::function<void(const QUrl&)> open, AboutLink homeLink, AboutLink secondLink);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    LinkLabel* Label2 = nullptr;
    LinkLabel* Label3 = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(const QUrl&)> open_;
};

#pragma once

#include "data/Notifier.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

// The program's message dialog: a borderless, always-on-top box with the
// banner of its kind, a picture, the text and its buttons. Enter, Esc, a click
// on the background, "Ok", "No" and the self-closing timer all end it with
// false; only "Yes" gives true.
class TfrmNotify : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCloseAfterMs = 5000;
    static constexpr int kMinWidth = 315;
    static constexpr int kWaitHeight = 150;

    TfrmNotify(const QString& message, NotifyKind kind, int buttons, bool stay, QWidget* parent = nullptr);

    // The wait notice: no buttons, 150 pixels high, the text centred, the
    // question picture; not modal, closed by its owner.
    static TfrmNotify* createWaitNotice(const QString& message, QWidget* parent = nullptr);

    static QString bannerText(NotifyKind kind);
    // The text as shown: one line break first, "\r" breaking lines.
    static QString displayText(const QString& message);

    // The self-closing interval (0: waits). Set before the dialog is shown.
    void setCloseInterval(int ms) { m_closeAfterMs = ms; }
    int closeInterval() const { return m_closeAfterMs; }
    bool answeredYes() const { return m_yes; }
    int textLines() const { return m_textLines; }
    QPushButton* yesButton() const { return m_yesButton; }
    QPushButton* noButton() const { return m_noButton; }
    QPushButton* okButton() const { return m_okButton; }

protected:
    enum class Buttons { None, Ok, YesNo };
    struct Setup {
        QString banner;
        NotifyKind kind = NotifyKind::Information;
        NotifyKind pictureKind = NotifyKind::Information;
        QString text;
        Buttons buttons = Buttons::Ok;
        int closeAfterMs = 0;
        int fixedHeight = 0; // 0: grows with the text
        bool centred = false;
        bool closesOnInput = true; // Enter, Esc and a click close it
    };
    TfrmNotify(const Setup& setup, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build(const Setup& setup);
    QWidget* buildBanner(const Setup& setup);
    QWidget* buildButtonBar(Buttons buttons);
    void fitSize(const Setup& setup, QLabel* text, int bannerHeight, int barHeight);

    QTimer m_timer;
    int m_closeAfterMs = 0;
    bool m_closesOnInput = true;
    bool m_yes = false;
    int m_textLines = 0;
    QPushButton* m_yesButton = nullptr;
    QPushButton* m_noButton = nullptr;
    QPushButton* m_okButton = nullptr;
};

// The report preview's notice: banner "ERROR", "INFORMATION" or
// "CONFIRMATION", no buttons, 112 pixels high. Button mode 0 closes by itself
// after 4.5 seconds or on a click, Enter or Esc; mode -1 stays until its owner
// closes it.
class TfrmQRNotify : public TfrmNotify {
    Q_OBJECT
public:
    static constexpr int kCloseAfterMs = 4500;
    static constexpr int kHeight = 112;

    TfrmQRNotify(const QString& message, NotifyKind kind, int buttonMode, QWidget* parent = nullptr);
    static QString bannerText(NotifyKind kind);
};

// Shows the message dialog modally; true only when the user pressed "Yes".
bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay,
                int closeAfterMs = TfrmNotify::kCloseAfterMs);

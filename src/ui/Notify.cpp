/*
 * Builds frameless, always-on-top notice dialogs from a Setup: a banner coloured by kind, a
 * picture, the message and a button bar of Yes/No, Ok or nothing. fitSize sizes the window from
 * the text, and a single-shot timer rejects the dialog after the set interval. Key and mouse input
 * close it only when the setup allows. Wait notices and TfrmQRNotify have no buttons, so the
 * timer, the input setting or their owner closes them. ShowNotify runs one modally and reports
 * whether Yes was pressed.
 */
#include "ui/Notify.h"

#include "ui/Pictures.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
int scaled(int px)
{
    // Rounds to the nearest pixel, e.g. 30 at scale 1.25 gives 37.5 + 0.5, truncated to 38.
    return int(px * Style::screenScale() + 0.5);
}

QPushButton* barButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // The keyboard answers through the dialog (Enter and Esc close it), so the
    // buttons never take the focus and never act as default buttons.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

TfrmNotify::TfrmNotify(const QString& message, NotifyKind kind, int buttons, bool stay, QWidget* parent)
    : TfrmNotify(Setup{bannerText(kind), kind, kind, displayText(message),
                       (buttons == 1 || !stay) ? Buttons::Ok : Buttons::YesNo, stay ? 0 : kCloseAfterMs, 0,
                       false, true},
                 parent)
{
}

TfrmNotify::TfrmNotify(const Setup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    m_closeAfterMs = setup.closeAfterMs;
    m_closesOnInput = setup.closesOnInput;
    m_timer.setSingleShot(true);
    // Timing out counts as a rejection, so it never reads as a Yes.
    connect(&m_timer, &QTimer::timeout, this, &QDialog::reject);
    setFocusPolicy(Qt::StrongFocus);
    build(setup);
}

TfrmNotify* TfrmNotify::createWaitNotice(const QString& message, QWidget* parent)
{
    // A fixed-height, centred notice with no buttons and no timer that input cannot close; its
    // owner must close it.
    return new TfrmNotify(Setup{bannerText(NotifyKind::Information), NotifyKind::Information,
                                NotifyKind::Confirmation, displayText(message), Buttons::None, 0, kWaitHeight,
                                true, false},
                          parent);
}

QString TfrmNotify::bannerText(NotifyKind kind)
{
    switch (kind) {
    case NotifyKind::Error:
        return QStringLiteral("Error");
    case NotifyKind::Information:
        return QStringLiteral("Information");
    case NotifyKind::Confirmation:
        return QStringLiteral("Confirmation");
    }
    // Reached only for a value outside the enumeration, giving an empty banner.
    return {};
}

QString TfrmNotify::displayText(const QString& message)
{
    QString text = message;
    // Pairs are replaced before lone carriage returns so "\r\n" makes one line break, not two:
    // "A\r\nB\rC" becomes "\nA\nB\nC".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The leading break adds a blank first line; fitSize strips it off again when measuring.
    return QStringLiteral("\n") + text;
}

void TfrmNotify::build(const Setup& setup)
{
    setObjectName(QStringLiteral("TfrmNotify"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* banner = buildBanner(setup);
    layout->addWidget(banner);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(scaled(12), 0, scaled(12), 0);
    body->setSpacing(scaled(12));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(Pictures::notify(setup.pictureKind, scaled(48)));
    picture->setAlignment(Qt::AlignCenter);
    body->addWidget(picture, 0, Qt::AlignVCenter);
    auto* text = new QLabel(setup.text, this);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setAlignment(setup.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    body->addWidget(text, 1);
    layout->addLayout(body, 1);

    QWidget* bar = buildButtonBar(setup.buttons);
    layout->addWidget(bar);
    fitSize(setup, text, banner->sizeHint().height(), bar->sizeHint().height());
}

QWidget* TfrmNotify::buildBanner(const Setup& setup)
{
    auto* banner = new QLabel(setup.banner, this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    banner->setMinimumHeight(scaled(30));
    banner->setContentsMargins(scaled(12), 0, scaled(12), 0);
    banner->setStyleSheet(QStringLiteral("background:%1; color:#1c2733; font-weight:bold;")
                              .arg(Style::bannerColour(setup.kind).name()));
    return banner;
}

QWidget* TfrmNotify::buildButtonBar(Buttons buttons)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("buttonBar"));
    auto* row = new QHBoxLayout(bar);
    // "No" (or "Ok") 6 pixels from the right edge, "Yes" 10 pixels left of it.
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(10);
    row->addStretch(1);
    if (buttons == Buttons::YesNo) {
        m_yesButton = barButton(QStringLiteral("Yes"), bar);
        m_noButton = barButton(QStringLiteral("No"), bar);
        row->addWidget(m_yesButton);
        row->addWidget(m_noButton);
        connect(m_yesButton, &QPushButton::clicked, this, [this] {
            // Only Yes records an answer; No, Ok, the timer and key or mouse closing all reject.
            m_yes = true;
            accept();
        });
        connect(m_noButton, &QPushButton::clicked, this, &QDialog::reject);
    } else if (buttons == Buttons::Ok) {
        m_okButton = barButton(QStringLiteral("Ok"), bar);
        m_okButton->setObjectName(QStringLiteral("notifyOk"));
        m_okButton->setStyleSheet(
            QStringLiteral("background:%1; color:white;").arg(Style::okButtonColour().name()));
        row->addWidget(m_okButton);
        connect(m_okButton, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        // With no buttons the bar is only a thin strip at the foot of the dialog.
        bar->setFixedHeight(scaled(8));
    }
    return bar;
}

// The width follows the longest line (at least 315 pixels, scaled); the height
// grows with the text: (lines + 2) x (line height + 1) plus banner and buttons.
void TfrmNotify::fitSize(const Setup& setup, QLabel* text, int bannerHeight, int barHeight)
{
    const QFontMetrics fm(text->font());
    const QString message = setup.text.mid(1); // without the leading line break
    int longest = 0;
    for (const QString& line : message.split(u'\n'))
        longest = qMax(longest, fm.horizontalAdvance(line));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The width limit is 70 percent of the screen's available width, or 1000 when there is no
    // screen.
    const int maxWidth = screen ? int(screen->availableGeometry().width() * 0.7) : 1000;
    // Room beside the text: the 48-pixel picture, the two margins and the gap of 12 each, plus 8;
    // at scale 1 that is 92.
    const int chrome = scaled(48) + scaled(12) * 3 + 8;
    // The upper bound is raised to the minimum if needed, so qBound still holds on a screen
    // narrower than the minimum.
    const int width = qBound(scaled(kMinWidth), longest + chrome, qMax(scaled(kMinWidth), maxWidth));
    const int textWidth = width - chrome;
    const QRect needed = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, message);
    // Rounds the wrapped height up to whole lines, e.g. 40 pixels at 16 per line gives 3, and
    // never less than 1.
    m_textLines = qMax(1, (needed.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
    setFixedWidth(width);
    if (setup.fixedHeight > 0)
        setFixedHeight(scaled(setup.fixedHeight));
    else
        setFixedHeight(bannerHeight + barHeight + (m_textLines + 2) * (fm.lineSpacing() + 1));
}

void TfrmNotify::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // These keys are swallowed even when input may not close the notice, so QDialog's own
        // Escape handling cannot close it either.
        if (m_closesOnInput)
            reject();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmNotify::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A click anywhere on the dialog closes it when the setup allows.
    if (m_closesOnInput)
        reject();
}

void TfrmNotify::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    activateWindow();
    // Taking the focus makes Enter and Escape reach this dialog and not the window below.
    setFocus();
    // An interval of 0 leaves the notice open until it is closed some other way.
    if (m_closeAfterMs > 0)
        m_timer.start(m_closeAfterMs);
}

TfrmQRNotify::TfrmQRNotify(const QString& message, NotifyKind kind, int buttonMode, QWidget* parent)
    : TfrmNotify(Setup{bannerText(kind), kind, kind, displayText(message), Buttons::None,
                       buttonMode == 0 ? kCloseAfterMs : 0, kHeight, true, buttonMode == 0},
                 parent)
{
    setObjectName(QStringLiteral("TfrmQRNotify"));
}

QString TfrmQRNotify::bannerText(NotifyKind kind)
{
    // The same banner words as TfrmNotify, in capitals.
    return TfrmNotify::bannerText(kind).toUpper();
}

bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay, int closeAfterMs)
{
    TfrmNotify dialog(message, kind, buttons, stay);
    // A notice that stays keeps the interval of 0 set by the constructor.
    if (!stay)
        dialog.setCloseInterval(closeAfterMs);
    dialog.exec();
    // False for No, Ok, a timeout or closing by input.
    return dialog.answeredYes();
}

/*
 * Builds the login dialog and links it to LoginLogic and the fingerprint reader. Pad buttons and
 * keys feed the logic and refreshDisplay copies its masked text into the display. Each showing
 * clears the PIN, updates the first-start hint, enables the pad as allowPin says and starts the
 * reader with callbacks that capture this dialog; the destructor and runLogin clear them again. A
 * PIN or fingerprint login that succeeds accepts the dialog; Exit rejects it.
 */
#include "ui/LoginDialog.h"

#include "biometric/FingerprintReader.h"
#include "data/Notifier.h"
#include "ui/FingerprintMessages.h"
#include "ui/RunValues.h"
#include "ui/Style.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kPadButton = 72;
constexpr int kPicture = 140;

QPushButton* padButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumSize(kPadButton, kPadButton);
    b->setFocusPolicy(Qt::NoFocus); // the display keeps the focus
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    return b;
}
} // namespace

TLoginFP::TLoginFP(LoginLogic& logic, Notifier& notifier, FingerprintReader& reader, const QString& dataFile,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_logic(logic), m_notifier(notifier), m_reader(reader), m_dataFile(dataFile)
{
    setObjectName(QStringLiteral("TLoginFP"));
    setWindowTitle(QStringLiteral("USER LOGIN"));
    auto* layout = new QVBoxLayout(this);
    // The heading repeats the window title, since the window may show no title bar.
    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("pageHeading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("firstStartHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("background:#fff6d5; border:1px solid #e0c46c; border-radius:6px;"
                                         "padding:8px; font-size:12pt;"));
    // Kept hidden until showEvent has asked the database whether the hint applies.
    m_hint->hide();
    layout->addWidget(m_hint);
    auto* row = new QHBoxLayout;
    row->setSpacing(Style::kSpacing * 2);
    row->addWidget(buildPad());
    row->addWidget(buildFingerPanel());
    layout->addLayout(row);
}

TLoginFP::~TLoginFP()
{
    m_reader.clearCallbacks();
}

QWidget* TLoginFP::buildPad()
{
    auto* pad = new QWidget(this);
    auto* box = new QVBoxLayout(pad);
    m_display = new QLabel(pad);
    m_display->setObjectName(QStringLiteral("display"));
    m_display->setFocusPolicy(Qt::StrongFocus);
    m_display->setAlignment(Qt::AlignCenter);
    m_display->setMinimumHeight(Style::kTouchTarget + 12);
    m_display->setStyleSheet(QStringLiteral("background:white; border:2px solid #2f5f82; border-radius:6px;"
                                            "font-size:24pt; letter-spacing:4px;"));
    box->addWidget(m_display);

    auto* grid = new QGridLayout;
    grid->setSpacing(Style::kSpacing);
    for (int d = 1; d <= 9; ++d) {
        auto* b = padButton(QString::number(d), QStringLiteral("btn%1").arg(d), pad);
        // Digits 1 to 9 fill three rows of three, e.g. 5 goes to row 1, column 1, leaving row 3
        // for Clear, 0 and Enter.
        grid->addWidget(b, (d - 1) / 3, (d - 1) % 3);
        m_pad << b;
    }
    auto* zero = padButton(QStringLiteral("0"), QStringLiteral("btn0"), pad);
    auto* clear = padButton(QStringLiteral("Clear"), QStringLiteral("Clear"), pad);
    auto* enter = padButton(QStringLiteral("Enter"), QStringLiteral("Enter"), pad);
    grid->addWidget(clear, 3, 0);
    grid->addWidget(zero, 3, 1);
    grid->addWidget(enter, 3, 2);
    // Prepending 0 makes index d hold digit d, with Clear at 10 and Enter at 11, which the connect
    // loop below relies on.
    m_pad.prepend(zero);
    m_pad << clear << enter;
    box->addLayout(grid);
    // Exit is kept out of m_pad, so it stays enabled when PIN entry is switched off.
    auto* exit = padButton(QStringLiteral("Exit"), QStringLiteral("Exit"), pad);
    exit->setMinimumHeight(Style::kTouchTarget);
    box->addWidget(exit);

    for (int d = 0; d <= 9; ++d)
        connect(m_pad[d], &QPushButton::clicked, this, [this, d] { digitClick(QChar(u'0' + d)); });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_logic.clear();
        refreshDisplay();
    });
    connect(enter, &QPushButton::clicked, this, &TLoginFP::enterClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    return pad;
}

QWidget* TLoginFP::buildFingerPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("fingerPanel"));
    auto* box = new QVBoxLayout(panel);
    m_fingerPicture = new QLabel(panel);
    m_fingerPicture->setObjectName(QStringLiteral("fingerPicture"));
    m_fingerPicture->setAlignment(Qt::AlignCenter);
    m_fingerPicture->setMinimumSize(kPicture, kPicture);
    box->addStretch(1);
    box->addWidget(m_fingerPicture);
    box->addStretch(1);
    // Starts on the no-reader picture until startReader finds a connected reader.
    showPicture(Pictures::Reader::NoReader);
    return panel;
}

void TLoginFP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Clearing on each show means a reopened dialog never keeps a previous PIN.
    m_logic.clear();
    refreshDisplay();
    const QString hint = m_logic.firstStartHint();
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    // The pad is disabled rather than hidden when only a fingerprint may log in.
    for (QPushButton* b : m_pad)
        b->setEnabled(m_logic.allowPin());
    m_display->setFocus();
    startReader();
}

void TLoginFP::startReader()
{
    // Callbacks are set before the data file is loaded and the reader checked, so later reader
    // events reach this dialog.
    hookReader();
    if (!m_reader.isLoaded())
        m_reader.load(m_dataFile);
    // This flag records whether a reader is present and decides whether readerStatus shows
    // anything.
    m_readerNoted = m_reader.isReaderConnected();
    if (m_readerNoted) {
        showPicture(Pictures::Reader::Ready);
        m_reader.startVerification();
    } else {
        showPicture(Pictures::Reader::NoReader);
    }
}

void TLoginFP::hookReader()
{
    m_reader.onFingerTouch = [this] { showPicture(Pictures::Reader::Finger); };
    m_reader.onFingerGone = [this] { showPicture(Pictures::Reader::Ready); };
    // A reader plugged in later starts verifying without the dialog being reopened.
    m_reader.onReaderConnected = [this] {
        m_readerNoted = true;
        showPicture(Pictures::Reader::Ready);
        m_reader.startVerification();
    };
    m_reader.onReaderDisconnected = [this] {
        m_readerNoted = false;
        showPicture(Pictures::Reader::NoReader);
    };
    // Only the matched user number is used; the second value is ignored.
    m_reader.onVerify = [this](qint64 userId, int) { fingerMatched(userId); };
    m_reader.onStatus = [this](int status, const QString&) { readerStatus(status); };
}

void TLoginFP::showPicture(Pictures::Reader picture)
{
    m_picture = picture;
    m_fingerPicture->setPixmap(Pictures::reader(picture, kPicture));
}

void TLoginFP::digitClick(QChar digit)
{
    m_logic.addDigit(digit);
    refreshDisplay();
}

void TLoginFP::enterClick()
{
    const bool ok = m_logic.enter();
    refreshDisplay();
    if (ok)
        accept();
}

void TLoginFP::fingerMatched(qint64 userId)
{
    // The display shows the user number as typed digits while it is checked.
    m_display->setText(QString(QString::number(userId).size(), u'*'));
    const bool ok = m_logic.fingerprintLogin(userId);
    // The logic's display then replaces the asterisks; it is empty after a refused fingerprint.
    refreshDisplay();
    if (ok)
        accept();
}

void TLoginFP::readerStatus(int status)
{
    // With no reader noted, statuses are ignored, so a missing reader produces no error message.
    if (!m_readerNoted)
        return;
    showPicture(Pictures::Reader::Ready);
    const QString message = FingerprintMessages::login(status);
    // Success and an already loaded component give empty text and show nothing.
    if (!message.isEmpty())
        m_notifier.errorStays(message);
}

void TLoginFP::refreshDisplay()
{
    m_display->setText(m_logic.display());
    // The focus goes back to the display so typed keys keep arriving here.
    m_display->setFocus();
}

QString TLoginFP::displayText() const
{
    return m_display->text();
}

void TLoginFP::keyPressEvent(QKeyEvent* event)
{
    // Every key is accepted so none reaches QDialog, whose Escape would otherwise reject the
    // dialog; only Exit closes it without a login.
    event->accept();
    if (!m_logic.allowPin())
        return; // only the fingerprint can log in
    const QString text = event->text();
    // The key's text is tested rather than its code, so digit keys on the main row and on the
    // keypad both count.
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        digitClick(text[0]);
    else if (event->key() == Qt::Key_Backspace) {
        m_logic.backspace();
        refreshDisplay();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        enterClick();
}

bool runLogin(TDM& dm, Notifier& notifier, RunValues& run, FingerprintReader& reader, QWidget* parent)
{
    LoginLogic logic(dm, notifier, run);
    logic.setAllowPin(run.allowPin);
    bool loggedIn = false;
    {
        // The file name is appended directly, so the folder must already end with a path
        // separator.
        TLoginFP dialog(logic, notifier, reader, run.fingerprintFolder + QStringLiteral("FPRDAT.DAT"),
                        parent);
        // Both must hold: the dialog was accepted and the logic recorded a login.
        loggedIn = dialog.exec() == QDialog::Accepted && logic.loggedIn();
    }
    // Verification is stopped only when the component was loaded.
    if (reader.isLoaded())
        reader.stopVerification();
    reader.clearCallbacks();
    return loggedIn;
}

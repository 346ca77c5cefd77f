/*
 * Builds the enrolment dialog's widgets once and afterwards only mirrors EnrolmentLogic. Each
 * changed signal makes refresh re-read the texts, colour, progress, picture and button states, and
 * button clicks go straight to the logic's click handlers. The logic also decides when the dialog
 * closes: closeRequested makes it accept or reject according to accepted(), and Escape becomes a
 * cancel click while the logic is open. showEvent centres the dialog before telling the logic it
 * is shown.
 */
#include "ui/TfrmFPReader.h"

#include "biometric/EnrolmentLogic.h"
#include "ui/Pictures.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Edge of the reader picture in pixels, used both for the label's minimum size and for the pixmap.
constexpr int kPicture = 160;

// Colour values are stored 0x00BBGGRR.
QColor fromColourValue(unsigned value)
{
    // For example, 0x000000FF gives pure red and 0x00FF0000 pure blue; the top byte is ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QLabel* centredLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // The object name is the caption itself, e.g. "Cancel".
    b->setObjectName(caption);
    b->setMinimumHeight(Style::kTouchTarget);
    // Off, so that Enter does not click a button merely because it has focus.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmFPReader::TfrmFPReader(EnrolmentLogic& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_logic(logic)
{
    setObjectName(QStringLiteral("TfrmFPReader"));
    setModal(true);
    setStyleSheet(QStringLiteral("TfrmFPReader { border: 2px solid #2f5f82; background: white; }"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = centredLabel(QStringLiteral("heading"), this);
    heading->setText(logic.heading());
    heading->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    layout->addWidget(heading);
    m_caption = centredLabel(QStringLiteral("caption"), this);
    layout->addWidget(m_caption);
    m_instruction = centredLabel(QStringLiteral("instruction"), this);
    layout->addWidget(m_instruction);
    m_picture = centredLabel(QStringLiteral("picture"), this);
    m_picture->setMinimumSize(kPicture, kPicture);
    // Stretch 1 gives the picture any extra height.
    layout->addWidget(m_picture, 1);
    m_status = centredLabel(QStringLiteral("statusLine"), this);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, EnrolmentLogic::kProgressMax);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    m_cancel = button(QStringLiteral("Cancel"), this);
    m_retry = button(QStringLiteral("Retry"), this);
    m_done = button(QStringLiteral("Done"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {m_cancel, m_retry, m_done})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_logic.cancelClick(); });
    connect(m_retry, &QPushButton::clicked, this, [this] { m_logic.retryClick(); });
    connect(m_done, &QPushButton::clicked, this, [this] { m_logic.doneClick(); });
    // Every change in the logic repaints all the fields, so refresh must read everything from the
    // logic.
    connect(&m_logic, &EnrolmentLogic::changed, this, &TfrmFPReader::refresh);
    connect(&m_logic, &EnrolmentLogic::focusDone, this, [this] { m_done->setFocus(); });
    connect(&m_logic, &EnrolmentLogic::closeRequested, this, &TfrmFPReader::closeAsAsked);
    // One refresh at once, so the widgets show the logic's state before its first change.
    refresh();
}

bool TfrmFPReader::run(EnrolmentLogic& logic, QWidget* parent)
{
    TfrmFPReader dialog(logic, parent);
    dialog.exec();
    // The result is read from the logic, not from exec's return code, so it matches whichever path
    // closed the dialog.
    return logic.accepted();
}

void TfrmFPReader::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog centres over the parent's top-level window, or else the primary screen's
    // available area; with neither it stays where it is. For example, with a window at
    // 0,0,1366×768 and a 420×500 dialog, it moves to 473,134.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area =
        over ? over->geometry()
             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                 : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    // The logic is told only after the dialog is placed and visible.
    m_logic.shown();
}

void TfrmFPReader::refresh()
{
    m_caption->setText(m_logic.caption());
    m_instruction->setText(m_logic.instruction());
    m_instruction->setStyleSheet(
        QStringLiteral("font-size: 12pt; font-weight: bold; color: %1;")
            .arg(fromColourValue(EnrolmentLogic::colourValue(m_logic.instructionColour())).name()));
    m_status->setText(m_logic.statusLine());
    m_progress->setValue(m_logic.progress());
    switch (m_logic.picture()) {
    case EnrolmentLogic::Picture::Touch:
        m_picture->setPixmap(Pictures::reader(Pictures::Reader::Finger, kPicture));
        break;
    case EnrolmentLogic::Picture::Sample:
        m_picture->setPixmap(Pictures::reader(Pictures::Reader::Ready, kPicture));
        break;
    case EnrolmentLogic::Picture::None:
        // No picture clears the label, which keeps its minimum 160×160 size.
        m_picture->clear();
        break;
    }
    m_cancel->setVisible(m_logic.cancelVisible());
    m_retry->setVisible(m_logic.retryVisible());
    // Retry can be visible but disabled.
    m_retry->setEnabled(m_logic.retryEnabled());
    m_done->setVisible(m_logic.doneVisible());
}

void TfrmFPReader::closeAsAsked()
{
    // While set, reject() closes directly instead of turning a close back into a cancel click.
    m_closing = true;
    if (m_logic.accepted())
        accept();
    else
        QDialog::reject();
    m_closing = false;
}

// Escape is "Cancel".
void TfrmFPReader::reject()
{
    // Once closing is under way or the logic is no longer open, Escape or a close simply closes.
    // Otherwise it becomes a cancel click, and the logic decides through closeRequested whether
    // the dialog ends.
    if (m_closing || !m_logic.isOpen()) {
        QDialog::reject();
        return;
    }
    m_logic.cancelClick();
}

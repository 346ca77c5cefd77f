/*
 * Draws quick-touch buttons and colour swatches from the stored 0x00BBGGRR colour values, turning
 * them into QColor names for style sheets. A TouchButtonWidget accepts drops only from item views
 * and turns each drop into recordDropped, leaving the page to decide what to place. ColourEditor
 * emits valueChanged only through choose, so a setValue call from the page never signals back.
 */
#include "tillsetup/TouchButtonWidget.h"

#include <QColorDialog>
#include <QDropEvent>
#include <QMimeData>

namespace {
// What a grid puts on a drag; any drag from a grid is accepted.
bool fromGrid(const QDropEvent* event)
{
    return event->mimeData() &&
           event->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"));
}
} // namespace

QColor touchColour(int value)
{
    // For example, 0x0000FF gives red 255 and 0xFF0000 gives blue 255; the byte above blue is
    // dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int touchColourValue(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

TouchButtonWidget::TouchButtonWidget(QWidget* parent) : QPushButton(parent)
{
    setAcceptDrops(true);
    setMinimumSize(96, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TouchButtonWidget::display(const TouchButton& button, bool selected)
{
    m_face = touchColour(button.face);
    m_text = touchColour(button.text);
    // Each "&" is doubled, so "A&B" becomes "A&&B" and shows as "A&B".
    setText(QString(button.caption).replace(u'&', QStringLiteral("&&"))); // "&" is no shortcut here
    setToolTip(button.description);
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 3px solid %3; "
                                 "padding: 1px; }")
                      .arg(m_face.name(), m_text.name(),
                           selected ? QStringLiteral("#FF0000") : QStringLiteral("#FFFFFF")));
}

void TouchButtonWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (fromGrid(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TouchButtonWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (fromGrid(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TouchButtonWidget::dropEvent(QDropEvent* event)
{
    if (!fromGrid(event)) {
        event->ignore();
        return;
    }
    // The drop is marked as a copy, so the view the record came from is not told to remove it as
    // it would be after a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT recordDropped();
}

ColourEditor::ColourEditor(const QString& caption, QWidget* parent) : QPushButton(parent), m_caption(caption)
{
    setToolTip(caption);
    setValue(m_value);
    connect(this, &QPushButton::clicked, this, &ColourEditor::chooseInDialog);
}

void ColourEditor::setValue(int value)
{
    m_value = value;
    const QColor c = touchColour(value);
    setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; min-width: 56px; "
                       "max-width: 56px; padding: 0px; }")
            .arg(c.name()));
}

void ColourEditor::choose(int value)
{
    setValue(value);
    Q_EMIT valueChanged(m_value);
}

void ColourEditor::chooseInDialog()
{
    const QColor c = QColorDialog::getColor(touchColour(m_value), this, m_caption);
    // An invalid colour means the dialog was cancelled; the stored value, high byte included, then
    // stays as it was.
    if (c.isValid())
        choose(touchColourValue(c));
}

/*
 * Keeps the touch buttons in memory, numbered from 1, along with the one selected button and the
 * values of the two colour editors.
 */
#include "tillsetup/TouchLayout.h"

TouchLayout::TouchLayout(int buttonCount) : m_buttons(buttonCount) {}

void TouchLayout::select(int n)
{
    // Numbers outside 1 to buttonCount are ignored and the selection stays.
    if (n < 1 || n > buttonCount())
        return;
    m_selected = n;
    const TouchButton& b = button(n);
    m_face = b.face;
    m_text = b.text;
    if (!b.isEmpty())
        showInList(b);
}

void TouchLayout::renameSelected(const QString& caption)
{
    if (TouchButton* b = selectedButton())
        b->caption = caption.left(TouchButton::kCaptionLength);
}

void TouchLayout::place(int n, const QString& name, const QString& code)
{
    if (n < 1 || n > buttonCount())
        return;
    // The record's name becomes both the caption and the description.
    m_buttons[n - 1] = {name, name, code, m_face, m_text};
    m_selected = n;
}

TouchButton* TouchLayout::selectedButton()
{
    return m_selected > 0 ? &m_buttons[m_selected - 1] : nullptr;
}

void TouchLayout::setButtons(const QList<TouchButton>& buttons)
{
    const int count = buttonCount();
    m_buttons = buttons;
    // The button count never changes: a shorter list is padded with empty "---" buttons and a
    // longer one is cut.
    m_buttons.resize(count);
}

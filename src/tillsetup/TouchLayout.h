#pragma once

#include "tillsetup/TouchButton.h"

#include <QList>

// What the department and item layout pages share: the buttons in memory
// (nothing is written before "Save"), the one selected button and the values
// of the two colour editors. Buttons are numbered from 1, as the tills number them.
class TouchLayout {
public:
    explicit TouchLayout(int buttonCount);
    virtual ~TouchLayout() = default;
    TouchLayout(const TouchLayout&) = delete;
    TouchLayout& operator=(const TouchLayout&) = delete;

    int buttonCount() const { return int(m_buttons.size()); }
    const TouchButton& button(int n) const { return m_buttons.at(n - 1); }
    // 0 when no button is selected.
    int selected() const { return m_selected; }

    // The colour editors ("Button Color" and the text colour).
    int faceColour() const { return m_face; }
    int textColour() const { return m_text; }
    void setFaceColour(int value) { m_face = value; }
    void setTextColour(int value) { m_text = value; }

    // BtnQTd1Click / btnQS22Click: selects the button, shows its colours in
    // the editors and, when it holds something, moves the list to it.
    void select(int n);
    // btnRenameDeptClick / btnRenameTouchClick: the selected button's new caption.
    void renameSelected(const QString& caption);

protected:
    // Puts a record from the list on button n in the editors' colours and selects it.
    void place(int n, const QString& name, const QString& code);
    TouchButton* selectedButton();
    void setButtons(const QList<TouchButton>& buttons);
    // Moves the page's list to the record the button shows.
    virtual void showInList(const TouchButton& button) = 0;

    QList<TouchButton> m_buttons;

private:
    int m_selected = 0;
    int m_face = TouchButton::kDefaultFace;
    int m_text = TouchButton::kWhite;
};

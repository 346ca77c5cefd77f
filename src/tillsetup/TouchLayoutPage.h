#pragma once

#include "ui/Page.h"

#include <functional>
#include <optional>
#include <QList>

class ColourEditor;
class QGridLayout;
class QLayout;
class QPushButton;
class TouchButtonWidget;
class TouchLayout;

// What the two quick-touch pages share on screen: the button grid drawn from
// the layout, the two colour editors, and the rename dialog.
class TouchLayoutPage : public Page {
    Q_OBJECT
public:
    using Page::Page;

    // The rename dialog; tests answer it themselves.
    std::function<std::optional<QString>(const QString& current)> askName;

    // Button n (from 1) and the colour editors.
    TouchButtonWidget* touchButton(int n) const { return m_buttons.at(n - 1); }
    ColourEditor* faceEditor() const { return m_face; }
    ColourEditor* textEditor() const { return m_text; }

protected:
    virtual TouchLayout& layoutLogic() = 0;
    // A drop on button n.
    virtual void dropOn(int n) = 0;

    // Buttons first to first + rows * 4 - 1, named prefix + number, in a grid
    // of four columns numbered left to right, top to bottom.
    QGridLayout* buttonGrid(const QString& prefix, int first, int rows);
    // The page: its heading, the list column on the left, the buttons on the
    // right, the colour editors and the action buttons at the foot.
    void buildFrame(const QString& title, const QString& subTitle, QLayout* list, QLayout* board,
                    QLayout* actions);
    // "Button Color" and "Font Color".
    QLayout* colourEditors();
    // Draws every button and shows the editors' values.
    void refresh();
    void renameSelected(); // btnRenameDeptClick / btnRenameTouchClick
    std::optional<QString> ask(const QString& current);

private:
    QList<TouchButtonWidget*> m_buttons;
    ColourEditor* m_face = nullptr;
    ColourEditor* m_text = nullptr;
};

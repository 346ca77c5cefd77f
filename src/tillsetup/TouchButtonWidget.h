#pragma once

#include "tillsetup/TouchButton.h"

#include <QColor>
#include <QPushButton>

// Colour values are 0x00BBGGRR; these convert them for the screen only (the
// byte above blue, when a till stored one, is not shown but is kept).
QColor touchColour(int value);
int touchColourValue(const QColor& colour);

// A quick-touch button as the tills draw it: its caption in its stored text
// colour on its stored face colour, a red frame when selected. A record
// dragged from a grid may be dropped on it.
class TouchButtonWidget : public QPushButton {
    Q_OBJECT
public:
    explicit TouchButtonWidget(QWidget* parent = nullptr);

    void display(const TouchButton& button, bool selected);
    QColor faceShown() const { return m_face; }
    QColor textShown() const { return m_text; }

Q_SIGNALS:
    void recordDropped();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor m_face;
    QColor m_text;
};

// A colour editor: a swatch of the colour value it holds; a click chooses
// another colour. The value set is kept as it is until the user chooses.
class ColourEditor : public QPushButton {
    Q_OBJECT
public:
    ColourEditor(const QString& caption, QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    // The user's choice: the value, told to the page.
    void choose(int value);

Q_SIGNALS:
    void valueChanged(int value);

private:
    void chooseInDialog();

    QString m_caption;
    int m_value = TouchButton::kWhite;
};

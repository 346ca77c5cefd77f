/*
 * Fixes the program's look in one place. bannerColour and okButtonColour give the fixed colours.
 * basePointSize and screenScale turn the screen height into a font size and a growth factor.
 * styleSheet fills a template with those sizes. apply sets style, palette, font and style sheet in
 * that order for the whole application.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

namespace Style {

QColor bannerColour(NotifyKind kind)
{
    switch (kind) {
    case NotifyKind::Error:
        return QColor(255, 155, 155);
    case NotifyKind::Information:
        return QColor(202, 230, 215);
    case NotifyKind::Confirmation:
        return QColor(228, 210, 154);
    }
    // Reached only for a value outside the three kinds; it falls back to the information colour.
    return QColor(202, 230, 215);
}

QColor okButtonColour()
{
    return QColor(128, 163, 116);
}

int basePointSize(int screenHeight)
{
    // 10 pt at 768 lines, 11 pt at 900, 12 pt from full HD up.
    if (screenHeight >= 1050)
        return 12;
    // 880 rather than 900 lets slightly shorter screens still get 11 pt. A 768-line screen gets
    // 10, a 900-line screen 11, and 1080 lines get 12. Anything below 768 also gets 10.
    if (screenHeight >= 880)
        return 11;
    return 10;
}

double screenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    // The available height excludes task bars. For example, 1040 available lines give 1.354.
    // Clamping to 1.0..2.0 means small screens never shrink the dialogs and very tall ones at most
    // double them.
    const double scale = screen->availableGeometry().height() / 768.0;
    return qBound(1.0, scale, 2.0);
}

QString styleSheet(int pt)
{
    // Placeholders: %1 is the base size, %2 is the 44-pixel button height, and %3 is 36 pixels for
    // input rows. %4 is the heading size, base plus 6, so 17 pt when the base is 11. %5 is the Ok
    // colour as #rrggbb.
    const int target = kTouchTarget;
    return QStringLiteral(R"(
QWidget { font-size: %1pt; }
QPushButton, QToolButton {
    min-height: %2px; min-width: 88px; padding: 4px 14px;
    border: 1px solid #7f8c99; border-radius: 6px; background: #eef2f6; color: #1c2733;
}
QPushButton:hover, QToolButton:hover { background: #dde6ef; }
QPushButton:pressed, QToolButton:pressed { background: #c5d3e0; }
QPushButton:disabled, QToolButton:disabled { color: #9aa4ae; background: #f3f4f5; border-color: #c9ced3; }
QPushButton:focus { border: 2px solid #2f5f82; }
QLineEdit, QComboBox, QDateEdit, QSpinBox, QDoubleSpinBox {
    min-height: %3px; padding: 2px 8px; border: 1px solid #9aa7b3; border-radius: 4px; background: white;
}
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled { background: #f0f1f2; color: #7a828a; }
QCheckBox { min-height: %3px; spacing: 10px; }
QCheckBox::indicator { width: 22px; height: 22px; }
QGroupBox { font-weight: bold; border: 1px solid #b7c2cc; border-radius: 6px; margin-top: 14px; padding: 10px 8px 8px 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #2f5f82; }
QTableView, QListView { gridline-color: #d5dbe1; selection-background-color: #2f5f82; selection-color: white;
    alternate-background-color: #f4f7fa; }
QHeaderView::section { background: #2f5f82; color: white; padding: 6px; border: none; border-right: 1px solid #4d7a9b; }
QTableView::item { min-height: 32px; }
QScrollBar:vertical { width: 22px; }
QScrollBar:horizontal { height: 22px; }
QLabel#pageHeading { font-size: %4pt; font-weight: bold; color: #2f5f82; }
QLabel#pageSubHeading { color: #56616c; }
QPushButton#notifyOk { background: %5; color: white; border-color: #5f7d55; }
)")
        .arg(pt)
        .arg(target)
        .arg(target - 8)
        .arg(pt + 6)
        .arg(okButtonColour().name());
}

void apply(QApplication& app)
{
    // The style is set first so that standardPalette below is Fusion's, and the colour overrides
    // start from it.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = app.style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xf7, 0xf8, 0xfa));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xf4, 0xf7, 0xfa));
    pal.setColor(QPalette::Highlight, QColor(0x2f, 0x5f, 0x82));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Button, QColor(0xee, 0xf2, 0xf6));
    pal.setColor(QPalette::WindowText, QColor(0x1c, 0x27, 0x33));
    pal.setColor(QPalette::Text, QColor(0x1c, 0x27, 0x33));
    app.setPalette(pal);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is taken as for 768 lines, which gives 10 pt.
    const int pt = basePointSize(screen ? screen->availableGeometry().height() : 768);
    QFont font = app.font();
    font.setPointSize(pt);
    app.setFont(font);
    // The style sheet comes last and takes precedence over the palette for the widgets it names.
    app.setStyleSheet(styleSheet(pt));
}

} // namespace Style

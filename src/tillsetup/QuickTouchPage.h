#pragma once

#include "tillsetup/QuickTouchItems.h"
#include "tillsetup/TouchLayoutPage.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace kit {
class DataGrid;
class SearchTimer;
} // namespace kit

// "Quick Touch Buttons": the 36 item buttons of the category chosen, the
// item list to drag from with its search. The rules are in QuickTouchItems.
class QuickTouchPage : public TouchLayoutPage {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("QuickTouch");

    explicit QuickTouchPage(PageContext& ctx, QWidget* parent = nullptr);

    bool tryEnter() override; // Items1Click
    void leave() override;    // btnQTCloseClick

    QuickTouchItems& logic() { return m_logic; }
    kit::DataGrid* itemGrid() const { return m_items; }
    QComboBox* categoryBox() const { return m_category; }
    QLineEdit* searchBox() const { return m_search; }
    kit::SearchTimer* searchTimer() const { return m_timer; }
    QPushButton* saveButton() const { return m_save; }

private:
    TouchLayout& layoutLogic() override { return m_logic; }
    void dropOn(int n) override { m_logic.dropItem(n); }
    QLayout* itemColumn();
    QLayout* actionButtons();
    void chooseCategory(int i); // cmbDeptPropertiesCloseUp

    QuickTouchItems m_logic;
    QComboBox* m_category;
    QLineEdit* m_search;
    kit::DataGrid* m_items;
    kit::SearchTimer* m_timer;
    QPushButton* m_save = nullptr;
};

/*
 * Declares the department-button page. The base TouchLayoutPage reaches the buttons through
 * layoutLogic, and drops land in dropOn. Both go to the one QuickTouchDepartments member, which is
 * built from the context's data module, notifier and run values.
 */
#pragma once

#include "tillsetup/QuickTouchDepartments.h"
#include "tillsetup/TouchLayoutPage.h"

class QLabel;
class QPushButton;
class QStackedWidget;
namespace kit {
class DataGrid;
}

// "Quick Touch Buttons: Department/Category": the 96 department buttons on
// four pages, the department list to drag from. The rules are in QuickTouchDepartments.
class QuickDeptPage : public TouchLayoutPage {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("QuickDept");

    explicit QuickDeptPage(PageContext& ctx, QWidget* parent = nullptr);

    bool tryEnter() override; // Department1Click
    void leave() override;

    QuickTouchDepartments& logic() { return m_logic; }
    kit::DataGrid* departmentGrid() const { return m_departments; }
    QStackedWidget* pages() const { return m_pages; }
    QPushButton* titleButton() const { return m_title; }
    QPushButton* saveButton() const { return m_save; }

private:
    TouchLayout& layoutLogic() override { return m_logic; }
    // The drop carries only the button number; the department placed is the list's current row.
    void dropOn(int n) override { m_logic.dropDepartment(n); }
    QWidget* buttonPages();
    QLayout* pageButtons();
    QLayout* actionButtons();
    void showPage();
    void renameTitle(); // lblDeptClick

    QuickTouchDepartments m_logic;
    kit::DataGrid* m_departments;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_title = nullptr;
    QPushButton* m_save = nullptr;
};

#pragma once

#include "data/Dataset.h"
#include "tillsetup/TouchLayout.h"

#include <array>

class Notifier;
class TDM;
struct RunValues;

// The department (category) buttons of the tills: 96 buttons on four pages
// of 24, each page with a name. Changes stay in memory until save().
class QuickTouchDepartments : public TouchLayout {
public:
    static constexpr int kButtons = 96;
    static constexpr int kPages = 4;
    static constexpr int kPerPage = 24;
    static constexpr int kPageNameLength = 15;
    static inline const QString kTitle = QStringLiteral("DEPARTMENT/CATEGORY - ");

    QuickTouchDepartments(TDM& dm, Notifier& notifier, RunValues& run);

    // Department1Click: false (with its message) when no department is set up.
    bool open();
    void close();

    Dataset& departments() { return m_departments; }

    // The page shown, 0 to 3, and its buttons.
    int page() const { return m_page; }
    static int firstButtonOf(int page) { return page * kPerPage + 1; }
    void firstPage() { m_page = 0; }
    void previousPage();
    void nextPage();
    void lastPage() { m_page = kPages - 1; }
    QString pageName(int page) const { return m_pageNames.at(std::size_t(page)); }
    // The title label: "DEPARTMENT/CATEGORY - " and the page's name.
    QString title() const { return kTitle + pageName(m_page); }
    // lblDeptClick: the text after "- " in the title, for the rename dialog.
    QString titleName() const;
    // The new name of the page shown, cut to the 15 characters the tills keep.
    void renamePage(const QString& name);

    // BtnQTd1DragDrop: the department current in the list onto button n.
    void dropDepartment(int n);
    // cxButton10Click ("Update"): the colour editors onto the selected button.
    void applyColours();
    // cxButton4Click ("Clear"): the selected button becomes empty.
    void clearSelected();

    // Whether "Save" is offered: the user's "Add records" right, as on the item page.
    bool canSave() const;
    // btnQTDSaveClick: the 96 buttons and the four page names in one
    // transaction. A database error is thrown with every change still held.
    void save();

private:
    void showInList(const TouchButton& button) override;
    void loadButtons();

    TDM& m_dm;
    Notifier& m_notifier;
    RunValues& m_run;
    Dataset m_departments;
    std::array<QString, kPages> m_pageNames;
    int m_page = 0;
};

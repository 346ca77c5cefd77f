#pragma once

#include "data/Dataset.h"
#include "tillsetup/TouchLayout.h"
#include "ui/kit/LikeSearch.h"

class Notifier;
class TDM;
struct RunValues;

// The item buttons of the tills: a block of 36 for each department button
// that holds a department (a category). Changes stay in memory until save().
class QuickTouchItems : public TouchLayout {
public:
    static constexpr int kButtons = 36;
    static constexpr int kCodeLength = 10; // QTSelect.QTCode
    static constexpr int kMinSearchChars = 4;

    struct Category {
        QString caption;
        QString description;
        int index = 0; // the department button's QTdIdx
    };

    QuickTouchItems(TDM& dm, Notifier& notifier, RunValues& run);

    // Items1Click: false (with its message) without items or without categories.
    bool open();
    // btnQTCloseClick: unsaved changes are dropped.
    void close();
    bool isLoaded() const { return m_loaded; }

    Dataset& items() { return m_items; }
    const QList<Category>& categories() const { return m_categories; }
    // The category shown, -1 before open().
    int currentCategory() const { return m_current; }

    // cmbDeptPropertiesCloseUp: saves the category shown (when the user may
    // save), then shows category i, even when it is the same one.
    void chooseCategory(int i);
    // btnResetQTClick: after the question, the stored buttons of the category again.
    void reset();

    // SearchTimerTimer: every item under four characters, else the
    // descriptions holding the text. The statement is kept for the tests.
    void search(const QString& text);
    const Statement& lastSearch() const { return m_lastSearch; }

    // btnQS1DragDrop: the item current in the list onto button n; false when refused.
    bool dropItem(int n);
    // cxButton3Click ("Update"): the current item onto the selected button.
    bool assignToSelected();
    // btnClearItemClick ("Clear"): the selected button becomes empty; its text colour stays.
    void clearSelected();

    // "Save" follows the user's "Add records" right.
    bool canSave() const;
    // btnSaveQTClick: the category's 36 buttons, numbered 1 to 36, replace
    // its rows in one transaction. A database error is thrown with every
    // change still held.
    void save();

private:
    void showInList(const TouchButton& button) override;
    void loadCategories();
    void loadButtons();
    void openItems(const Statement& st);

    TDM& m_dm;
    Notifier& m_notifier;
    RunValues& m_run;
    Dataset m_items;
    QList<Category> m_categories;
    Statement m_lastSearch;
    int m_current = -1;
    bool m_loaded = false;
};

#pragma once

#include "ui/Page.h"
#include "ui/UserProfile.h"

#include <QHash>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace kit {
class DataGrid;
}

// "User Profile": the list of profiles and, beside it, the name and the check
// boxes of the current one, editable only while adding or editing.
class UserProfilePage : public Page {
    Q_OBJECT
public:
    explicit UserProfilePage(PageContext& context, QWidget* parent = nullptr);
    ~UserProfilePage() override;

    void enter() override;
    void leave() override;

    UserProfileLogic& logic() { return m_logic; }

private:
    QWidget* buildForm();
    QLayout* buildButtons();
    void showCurrent();
    UserProfileLogic::Form form() const;
    void updateState();
    void saveClick();

    RunValues& m_run;
    UserProfileLogic m_logic;
    kit::DataGrid* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QList<QGroupBox*> m_groups;
    QHash<QString, QCheckBox*> m_boxes; // by column
    QHash<QString, QPushButton*> m_buttons;
};

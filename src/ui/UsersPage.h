#pragma once

#include "biometric/NoReader.h"
#include "ui/Page.h"
#include "ui/Users.h"

#include <memory>
#include <QHash>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace kit {
class DataGrid;
}

// "Users": the users with their (masked) PIN, name and profile, the "USER
// INFO" group to add and edit them, and "Finger" to enrol a fingerprint.
class UsersPage : public Page {
    Q_OBJECT
public:
    explicit UsersPage(PageContext& context, QWidget* parent = nullptr);
    ~UsersPage() override;

    // The program's fingerprint reader; until one is set the page has none.
    void setFingerprintReader(FingerprintReader& reader);

    void enter() override;
    void leave() override;

    UsersLogic& logic() { return *m_logic; }

private:
    void rebuildLogic(FingerprintReader& reader);
    QWidget* buildForm();
    QLayout* buildButtons();
    void connectButtons();
    void showCurrent();
    UsersLogic::Form form() const;
    void updateState();
    void saveClick();
    void fillProfiles();

    PageContext& m_context;
    NoReader m_noReader;
    std::unique_ptr<UsersLogic> m_logic;
    kit::DataGrid* m_list = nullptr;
    QGroupBox* m_info = nullptr;
    QLineEdit* m_pin = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_profile = nullptr;
    QLineEdit* m_confirm = nullptr;
    QHash<QString, QPushButton*> m_buttons;
};

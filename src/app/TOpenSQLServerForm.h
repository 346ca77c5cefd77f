#pragma once

#include "app/ServerSetup.h"

#include <functional>
#include <memory>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The server dialog: the embedded database file or a database server with
// its login details, "Test", "Ok" and "Cancel".
class TOpenSQLServerForm : public QDialog {
    Q_OBJECT
public:
    // serverNames fills the server list when the dialog is first shown.
    TOpenSQLServerForm(Notifier& notifier, std::function<QStringList()> serverNames,
                       QWidget* parent = nullptr, ServerSetupLogic::ConnectionTest test = {});
    ~TOpenSQLServerForm() override;

    ServerChoice choice() const;
    // Shows the dialog; the choice made with "Ok", nullopt on "Cancel".
    std::optional<ServerChoice> choose();

    QComboBox* serverList() const { return m_server; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeDatabaseGroup();
    QWidget* makeLoginGroup();
    QWidget* makeButtons();
    void updateEnabled();
    void browse();
    void okClicked();

    std::unique_ptr<ServerSetupLogic> m_logic;
    std::function<QStringList()> m_serverNames;
    bool m_listFilled = false;
    QRadioButton* m_embedded = nullptr;
    QRadioButton* m_serverKind = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_server = nullptr;
    QRadioButton* m_integrated = nullptr;
    QRadioButton* m_specific = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_loginGroup = nullptr;
};

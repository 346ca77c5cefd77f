/*
 * Implements the borderless connection dialog, in which the user picks an embedded database file
 * or a database server with its login. The widgets are read into a ServerChoice by choice(). All
 * decisions about it (building the address, Test, Ok) are left to the owned ServerSetupLogic,
 * which reports through the Notifier. updateEnabled keeps the fields matched to the selected radio
 * buttons. The server list is filled lazily on first show from the injected serverNames function,
 * and choose() runs the dialog modally and returns the choice only on Ok.
 */
#include "app/TOpenSQLServerForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// test is passed through unchanged; when it is empty, ServerSetupLogic falls back to openAndClose.
TOpenSQLServerForm::TOpenSQLServerForm(Notifier& notifier, std::function<QStringList()> serverNames,
                                       QWidget* parent, ServerSetupLogic::ConnectionTest test)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_logic(std::make_unique<ServerSetupLogic>(notifier, std::move(test))),
      m_serverNames(std::move(serverNames))
{
    setObjectName(QStringLiteral("TOpenSQLServerForm"));
    setWindowTitle(tr("SQL Server Connection Properties"));
    setMinimumWidth(560);
    setAttribute(Qt::WA_StyledBackground);
    // Borderless: the dialog draws its own frame and title banner.
    setStyleSheet(QStringLiteral(
        "QDialog#TOpenSQLServerForm { border: 1px solid #2f5f82; }"
        "QLabel#dialogBanner { background: #2f5f82; color: white; font-weight: bold; padding: 14px 16px; }"
        "QPushButton#browse { min-width: 44px; max-width: 44px; padding: 0; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    auto* banner = new QLabel(windowTitle(), this);
    banner->setObjectName(QStringLiteral("dialogBanner"));
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(12);
    body->addWidget(makeDatabaseGroup());
    body->addWidget(makeLoginGroup());
    body->addWidget(makeButtons());
    layout->addLayout(body);
    // This sets the starting enabled state, since the toggled signals fire only on later changes.
    updateEnabled();
}

TOpenSQLServerForm::~TOpenSQLServerForm() = default;

QWidget* TOpenSQLServerForm::makeDatabaseGroup()
{
    auto* group = new QGroupBox(tr("Database"), this);
    auto* layout = new QVBoxLayout(group);
    m_embedded = new QRadioButton(tr("Embedded database (this computer)"), group);
    m_embedded->setChecked(true);
    layout->addWidget(m_embedded);
    auto* fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(24, 0, 0, 0);
    // The file field starts with the default database file, so Ok works without browsing.
    m_file = new QLineEdit(ServerDiscovery::defaultDatabaseFile(), group);
    m_file->setObjectName(QStringLiteral("file"));
    m_browse = new QPushButton(QStringLiteral("..."), group);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setToolTip(tr("Choose the database file"));
    connect(m_browse, &QPushButton::clicked, this, &TOpenSQLServerForm::browse);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    layout->addLayout(fileRow);
    m_serverKind = new QRadioButton(tr("Database server"), group);
    layout->addWidget(m_serverKind);
    auto* serverRow = new QFormLayout;
    serverRow->setContentsMargins(24, 0, 0, 0);
    m_server = new QComboBox(group);
    m_server->setObjectName(QStringLiteral("serverName"));
    m_server->setEditable(true);
    // NoInsert keeps typed server names out of the drop-down list; the list shows only what
    // serverNames returned.
    m_server->setInsertPolicy(QComboBox::NoInsert);
    serverRow->addRow(tr("Server name"), m_server);
    layout->addLayout(serverRow);
    auto* kinds = new QButtonGroup(group);
    kinds->addButton(m_embedded);
    kinds->addButton(m_serverKind);
    // buttonToggled fires for both the button being unchecked and the one being checked, so
    // updateEnabled may run twice per switch. Each call sets the same final state.
    connect(kinds, &QButtonGroup::buttonToggled, this, &TOpenSQLServerForm::updateEnabled);
    return group;
}

QWidget* TOpenSQLServerForm::makeLoginGroup()
{
    auto* group = new QGroupBox(tr("Login Details"), this);
    m_loginGroup = group;
    auto* layout = new QVBoxLayout(group);
    m_integrated = new QRadioButton(tr("Use integrated security (this computer's user)"), group);
    m_integrated->setChecked(true);
    m_specific = new QRadioButton(tr("Use a specific user name and password"), group);
    layout->addWidget(m_integrated);
    layout->addWidget(m_specific);
    auto* form = new QFormLayout;
    form->setContentsMargins(24, 0, 0, 0);
    m_user = new QLineEdit(group);
    m_user->setObjectName(QStringLiteral("userName"));
    // The limit matches the truncation in ServerSetupLogic::url, so what is typed is what is used.
    m_user->setMaxLength(ServerSetupLogic::kMaxLoginLength);
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setMaxLength(ServerSetupLogic::kMaxLoginLength);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(tr("User name"), m_user);
    form->addRow(tr("Password"), m_password);
    layout->addLayout(form);
    auto* logins = new QButtonGroup(group);
    logins->addButton(m_integrated);
    logins->addButton(m_specific);
    connect(logins, &QButtonGroup::buttonToggled, this, &TOpenSQLServerForm::updateEnabled);
    return group;
}

QWidget* TOpenSQLServerForm::makeButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* test = new QPushButton(tr("Test"), row);
    test->setObjectName(QStringLiteral("Test"));
    auto* ok = new QPushButton(tr("Ok"), row);
    ok->setObjectName(QStringLiteral("Ok"));
    auto* cancel = new QPushButton(tr("Cancel"), row);
    cancel->setObjectName(QStringLiteral("Cancel"));
    for (QPushButton* b : {test, ok, cancel}) {
        b->setMinimumSize(96, 40);
        // With auto-default off, none of these becomes the dialog's default button, so Enter in a
        // field does not press Test or Ok.
        b->setAutoDefault(false);
    }
    layout->addWidget(test);
    layout->addStretch(1);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // Test's result is ignored here; the Notifier already shows how the test went.
    connect(test, &QPushButton::clicked, this, [this] { m_logic->Test(choice()); });
    connect(ok, &QPushButton::clicked, this, &TOpenSQLServerForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void TOpenSQLServerForm::updateEnabled()
{
    const bool server = m_serverKind->isChecked();
    m_file->setEnabled(!server);
    m_browse->setEnabled(!server);
    m_server->setEnabled(server);
    // Disabling the group also disables the user and password fields inside it, whatever
    // m_specific says.
    m_loginGroup->setEnabled(server);
    m_user->setEnabled(m_specific->isChecked());
    m_password->setEnabled(m_specific->isChecked());
}

void TOpenSQLServerForm::browse()
{
    // A save dialog lets the user name a file that does not exist yet. DontConfirmOverwrite skips
    // the warning when an existing database is picked.
    const QString file = QFileDialog::getSaveFileName(this, tr("Database file"), m_file->text(),
                                                      tr("Database files (*.sqlite *.db);;All files (*)"),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty())
        m_file->setText(file);
}

void TOpenSQLServerForm::okClicked()
{
    // The dialog closes only when Ok reports a file or server name was given; a failed test alone
    // does not keep it open.
    if (m_logic->Ok(choice()))
        accept();
}

void TOpenSQLServerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is filled once, on the first show, and only when a serverNames function was given.
    if (m_listFilled || !m_serverNames)
        return;
    m_listFilled = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The text the user typed or left is saved and put back, because adding items to the editable
    // combo could replace the current text.
    const QString typed = m_server->currentText();
    m_server->addItems(m_serverNames());
    m_server->setEditText(typed);
    QApplication::restoreOverrideCursor();
}

ServerChoice TOpenSQLServerForm::choice() const
{
    // Every field is read whatever the kind; url() uses only the ones that apply.
    ServerChoice c;
    c.kind = m_serverKind->isChecked() ? ServerChoice::Kind::Server : ServerChoice::Kind::Embedded;
    c.file = m_file->text();
    c.serverName = m_server->currentText();
    c.integratedLogin = m_integrated->isChecked();
    c.userName = m_user->text();
    c.password = m_password->text();
    return c;
}

std::optional<ServerChoice> TOpenSQLServerForm::choose()
{
    // exec() is modal; Cancel or closing gives nullopt.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return choice();
}

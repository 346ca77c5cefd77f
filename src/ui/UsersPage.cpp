/*
 * Builds the Users page: a grid of users with masked PINs, the USER INFO group, and a button row
 * that includes Finger. The page owns its UsersLogic through a unique_ptr, so
 * setFingerprintReader() can replace it with one bound to another reader; until then it uses its
 * own NoReader. enter() refreshes the fingerprint folder, opens the logic and fills the profile
 * list. showCurrent(), form() and updateState() move data between the logic and the controls.
 */
#include "ui/UsersPage.h"

#include "data/TDM.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/Refusal.h"
#include "ui/RunValues.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString masked(const QVariant& v)
{
    // Each character becomes one '*'. For example, "1234" shows as "****", so the length stays
    // visible but the digits do not.
    return QString(v.toString().size(), u'*');
}

QLineEdit* pinEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    // The limit is the logic's kMaxPin, so both PIN fields accept the same length.
    e->setMaxLength(UsersLogic::kMaxPin);
    return e;
}
} // namespace

UsersPage::UsersPage(PageContext& context, QWidget* parent) : Page(parent), m_context(context)
{
    // The logic must exist before the grid binds to users() below. m_noReader is declared before
    // m_logic, so it exists here and outlives the logic.
    rebuildLogic(m_noReader);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(UsersLogic::kHeading, UsersLogic::kSubHeading, this));
    auto* body = new QHBoxLayout;
    m_list = kit::listGrid(QStringLiteral("grdUsers"), this);
    // Only the PIN column passes a display function, masked, so the grid never shows the stored
    // digits.
    m_list->setDataset(&m_logic->users(), {{QStringLiteral("Pin"), QStringLiteral("PIN"), false, masked},
                                           {QStringLiteral("Name"), QStringLiteral("Name")},
                                           {QStringLiteral("UProfile"), QStringLiteral("Profile")}});
    // The last section no longer stretches by itself. Name and Profile share the spare width, and
    // PIN is sized in enter().
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch); // "Name"
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch); // "Profile"
    body->addWidget(m_list, 3);
    body->addWidget(buildForm(), 2);
    layout->addLayout(body, 1);
    layout->addLayout(buildButtons());
    connectButtons();

    // The connection is made to qUsers in the data module, which stays the same when the logic is
    // rebuilt. The lambda reads m_logic at call time, so it follows the new logic.
    connect(&m_logic->users(), &Dataset::currentChanged, this, [this] {
        if (!m_logic->isChanging())
            showCurrent();
    });
    updateState();
}

UsersPage::~UsersPage() = default;

void UsersPage::rebuildLogic(FingerprintReader& reader)
{
    // The folder may still be empty at this point; enter() sets it again before opening.
    m_logic = std::make_unique<UsersLogic>(m_context.dm, m_context.notifier, reader,
                                           m_context.run.fingerprintFolder);
    // Each new logic needs its own mode callback, because the old one is destroyed with the old
    // logic.
    m_logic->onModeChanged = [this] { updateState(); };
}

void UsersPage::setFingerprintReader(FingerprintReader& reader)
{
    // Closing first stops the old reader and clears its callbacks before the assignment destroys
    // the old logic. The data stays closed until enter() runs again.
    m_logic->close();
    rebuildLogic(reader);
    updateState();
}

QWidget* UsersPage::buildForm()
{
    m_info = new QGroupBox(QStringLiteral("USER INFO"), this);
    m_info->setObjectName(QStringLiteral("UserInfo"));
    auto* form = new QFormLayout(m_info);
    m_pin = pinEdit(QStringLiteral("Pin"), m_info);
    m_name = new QLineEdit(m_info);
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setMaxLength(UsersLogic::kMaxName);
    m_profile = new QComboBox(m_info);
    m_profile->setObjectName(QStringLiteral("Profile"));
    m_confirm = pinEdit(QStringLiteral("ConfirmPin"), m_info);
    form->addRow(QStringLiteral("PIN"), m_pin);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Profile"), m_profile);
    form->addRow(QStringLiteral("Confirm PIN"), m_confirm);
    return m_info;
}

QLayout* UsersPage::buildButtons()
{
    auto* row = new QHBoxLayout;
    // Buttons are keyed by caption, and connectButtons() looks them up by these captions.
    for (const char* caption : {"Add", "Edit", "Delete", "Save", "Cancel", "Finger"}) {
        auto* b = kit::touchButton(QString::fromLatin1(caption), this);
        m_buttons.insert(b->text(), b);
        row->addWidget(b);
    }
    m_buttons[QStringLiteral("Finger")]->setToolTip(QStringLiteral("Enrol Fingerprint"));
    row->addStretch(1);
    auto* exit = kit::touchButton(QStringLiteral("Exit"), this);
    // Exit is stored too because connectButtons() wires it separately from this builder.
    m_buttons.insert(QStringLiteral("Exit"), exit);
    row->addWidget(exit);
    return row;
}

void UsersPage::connectButtons()
{
    connect(m_buttons[QStringLiteral("Add")], &QPushButton::clicked, this, [this] {
        if (m_logic->add()) {
            showCurrent();
            m_pin->setFocus();
        }
    });
    connect(m_buttons[QStringLiteral("Edit")], &QPushButton::clicked, this, [this] {
        if (m_logic->edit())
            m_pin->setFocus();
    });
    connect(m_buttons[QStringLiteral("Delete")], &QPushButton::clicked, this, [this] {
        m_logic->remove();
        showCurrent();
        updateState();
    });
    connect(m_buttons[QStringLiteral("Save")], &QPushButton::clicked, this, &UsersPage::saveClick);
    connect(m_buttons[QStringLiteral("Cancel")], &QPushButton::clicked, this, [this] {
        if (m_logic->cancel())
            showCurrent();
    });
    connect(m_buttons[QStringLiteral("Finger")], &QPushButton::clicked, this,
            [this] { m_logic->enrolFinger(); });
    connect(m_buttons[QStringLiteral("Exit")], &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

void UsersPage::enter()
{
    // The page may be built before start-up has read the folder.
    m_logic->setFingerprintFolder(m_context.run.fingerprintFolder);
    m_logic->open();
    fillProfiles();
    // Only the PIN column is sized to its contents; the others stretch.
    m_list->resizeColumnToContents(0);
    showCurrent();
    updateState();
}

void UsersPage::leave()
{
    m_logic->close();
    updateState();
}

void UsersPage::fillProfiles()
{
    // The list is rebuilt on each enter(), so profiles added on the profile page appear here.
    m_profile->clear();
    m_profile->addItems(m_logic->profileNames());
}

void UsersPage::showCurrent()
{
    const UsersLogic::Form f = m_logic->current();
    m_pin->setText(f.pin);
    m_name->setText(f.name);
    // findText returns -1 for a name not in the list, or an empty one, which leaves nothing
    // selected. form() then sends an empty profile, and check() asks for a profile.
    m_profile->setCurrentIndex(m_profile->findText(f.profile));
    // The confirmation is always cleared, so each save needs the PIN typed again.
    m_confirm->clear();
}

UsersLogic::Form UsersPage::form() const
{
    // The values follow Form's field order: pin, name, profile, confirmPin.
    return {m_pin->text(), m_name->text(),
            m_profile->currentIndex() < 0 ? QString() : m_profile->currentText(), m_confirm->text()};
}

void UsersPage::saveClick()
{
    if (m_logic->save(form()))
        showCurrent();
    else if (m_logic->refusal())
        kit::focusRefusal(*m_logic->refusal(), m_info);
}

void UsersPage::updateState()
{
    const bool changing = m_logic->isChanging();
    const bool open = m_logic->users().isOpen();
    const bool hasRows = open && !m_logic->users().isEmpty();
    const RunValues& run = m_context.run;
    m_info->setEnabled(changing);
    m_list->setEnabled(!changing);
    m_buttons[QStringLiteral("Add")]->setEnabled(open && !changing && run.canAdd());
    m_buttons[QStringLiteral("Edit")]->setEnabled(hasRows && !changing && run.canEdit());
    m_buttons[QStringLiteral("Delete")]->setEnabled(hasRows && run.canDelete());
    m_buttons[QStringLiteral("Save")]->setEnabled(changing);
    m_buttons[QStringLiteral("Cancel")]->setEnabled(changing);
    // Finger needs a current row and no pending change, matching enrolFinger's own guard.
    m_buttons[QStringLiteral("Finger")]->setEnabled(hasRows && !changing);
}

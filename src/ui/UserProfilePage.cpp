/*
 * Builds the User Profile page around a UserProfileLogic: a grid over the logic's profiles on the
 * left, a name field and grouped check boxes on the right, and a button row below. The page holds
 * no row data of its own. showCurrent() copies the logic's Form into the controls, and form()
 * reads them back for save. updateState() enables controls from the logic's mode, whether the
 * dataset is open and has rows, and the run's add, edit and delete rights. enter() opens the data,
 * leave() closes it, and both refresh the controls.
 */
#include "ui/UserProfilePage.h"

#include "data/TDM.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/Refusal.h"
#include "ui/RunValues.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UserProfilePage::UserProfilePage(PageContext& context, QWidget* parent)
    : Page(parent), m_run(context.run), m_logic(context.dm, context.notifier)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(UserProfileLogic::kHeading, UserProfileLogic::kSubHeading, this));
    auto* body = new QHBoxLayout;
    m_list = kit::listGrid(QStringLiteral("grdProfiles"), this);
    // The grid shows only Name, captioned "Profile". It shares the logic's dataset, so picking a
    // line moves the logic's current row.
    m_list->setDataset(&m_logic.profiles(), {{QStringLiteral("Name"), QStringLiteral("Profile")}});
    m_list->setMaximumWidth(320);
    body->addWidget(m_list);
    body->addWidget(buildForm(), 1);
    layout->addLayout(body, 1);
    layout->addLayout(buildButtons());

    // Refreshing while adding or editing would overwrite what the user typed, so the controls
    // follow row moves only outside a change.
    connect(&m_logic.profiles(), &Dataset::currentChanged, this, [this] {
        if (!m_logic.isChanging())
            showCurrent();
    });
    // Every mode switch in the logic re-enables the controls. The call below sets the starting
    // state, while the dataset is still closed.
    m_logic.onModeChanged = [this] { updateState(); };
    updateState();
}

UserProfilePage::~UserProfilePage() = default;

QWidget* UserProfilePage::buildForm()
{
    auto* form = new QWidget(this);
    auto* box = new QVBoxLayout(form);
    auto* nameRow = new QFormLayout;
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setMaxLength(20);
    nameRow->addRow(QStringLiteral("Profile Name"), m_name);
    box->addLayout(nameRow);
    auto* groupsRow = new QHBoxLayout;
    // Each title gets one group box, and the box's object name is the title so it can be found by
    // name.
    for (const QString& title : UserProfileLogic::groups()) {
        auto* group = new QGroupBox(title, form);
        group->setObjectName(title);
        auto* grid = new QGridLayout(group);
        int n = 0;
        // The first group lays its boxes out in two columns and the others in one. For example,
        // the fifth POS box (n = 4) goes to row 2, column 0.
        const int columns = title == UserProfileLogic::groups().first() ? 2 : 1;
        for (const UserProfileLogic::Box& b : UserProfileLogic::boxes()) {
            if (b.group != title)
                continue;
            auto* check = new QCheckBox(b.caption, group);
            check->setObjectName(b.column);
            // n counts only this group's boxes, so each grid fills from its own top-left cell.
            grid->addWidget(check, n / columns, n % columns);
            // Keyed by column, the same key Form::checked uses, so showCurrent() and form() match
            // boxes to values directly.
            m_boxes.insert(b.column, check);
            ++n;
        }
        // An empty stretching row under the last box keeps the boxes packed at the top.
        grid->setRowStretch(grid->rowCount(), 1);
        m_groups << group;
        // A stretch of 2 against 1 gives the two-column group twice the width of the others.
        groupsRow->addWidget(group, title == UserProfileLogic::groups().first() ? 2 : 1);
    }
    box->addLayout(groupsRow, 1);
    return form;
}

QLayout* UserProfilePage::buildButtons()
{
    auto* row = new QHBoxLayout;
    for (const char* caption : {"Add", "Edit", "Delete", "Save", "Cancel"}) {
        auto* b = kit::touchButton(QString::fromLatin1(caption), this);
        // Buttons are keyed by caption, and the connections below look them up by these captions,
        // so renaming a caption means changing those lookups too.
        m_buttons.insert(b->text(), b);
        row->addWidget(b);
    }
    row->addStretch(1);
    auto* exit = kit::touchButton(QStringLiteral("Exit"), this);
    row->addWidget(exit);

    connect(m_buttons[QStringLiteral("Add")], &QPushButton::clicked, this, [this] {
        // When add() returns false the form is left untouched.
        if (m_logic.add()) {
            showCurrent();
            m_name->setFocus();
        }
    });
    connect(m_buttons[QStringLiteral("Edit")], &QPushButton::clicked, this, [this] {
        if (m_logic.edit())
            m_name->setFocus();
    });
    connect(m_buttons[QStringLiteral("Delete")], &QPushButton::clicked, this, [this] {
        // The result of remove() is ignored. The refresh runs either way, and after a refusal or a
        // declined question it just shows the unchanged row.
        m_logic.remove();
        showCurrent();
        updateState();
    });
    connect(m_buttons[QStringLiteral("Save")], &QPushButton::clicked, this, &UserProfilePage::saveClick);
    connect(m_buttons[QStringLiteral("Cancel")], &QPushButton::clicked, this, [this] {
        if (m_logic.cancel())
            showCurrent();
    });
    // Closing the data before the signal leaves nothing pending when another page takes over.
    connect(exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
    return row;
}

void UserProfilePage::enter()
{
    m_logic.open();
    m_list->resizeColumnsToContents();
    showCurrent();
    updateState();
}

void UserProfilePage::leave()
{
    m_logic.close();
    updateState();
}

// The current row's name and flags (blank while a new one is added).
void UserProfilePage::showCurrent()
{
    const UserProfileLogic::Form f =
        m_logic.mode() == kit::RecordEditor::Mode::Adding ? UserProfileLogic::Form{} : m_logic.current();
    m_name->setText(f.name);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setChecked(f.checked.value(it.key(), false));
}

UserProfileLogic::Form UserProfilePage::form() const
{
    UserProfileLogic::Form f;
    f.name = m_name->text();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        f.checked.insert(it.key(), it.value()->isChecked());
    return f;
}

void UserProfilePage::saveClick()
{
    // On success the controls show the saved row. On a refusal, focusRefusal gets the refusal
    // (field "Name") and this page to search in.
    if (m_logic.save(form()))
        showCurrent();
    else if (m_logic.refusal())
        kit::focusRefusal(*m_logic.refusal(), this);
}

void UserProfilePage::updateState()
{
    const bool changing = m_logic.isChanging();
    const bool open = m_logic.profiles().isOpen();
    const bool hasRows = open && !m_logic.profiles().isEmpty();
    for (QGroupBox* g : m_groups)
        g->setEnabled(changing);
    m_name->setEnabled(changing);
    m_list->setEnabled(!changing);
    // Add needs an open dataset, and Edit and Delete need a row. Delete is not blocked during a
    // change, because remove() discards the pending change itself.
    m_buttons[QStringLiteral("Add")]->setEnabled(open && !changing && m_run.canAdd());
    m_buttons[QStringLiteral("Edit")]->setEnabled(hasRows && !changing && m_run.canEdit());
    m_buttons[QStringLiteral("Delete")]->setEnabled(hasRows && m_run.canDelete());
    m_buttons[QStringLiteral("Save")]->setEnabled(changing);
    m_buttons[QStringLiteral("Cancel")]->setEnabled(changing);
}

/*
 * Builds the department-button editor: a draggable department list, a stack of four button pages
 * with a clickable title above them and page-move buttons below, and a column of action buttons.
 * Each action calls into QuickTouchDepartments and then either refreshes the buttons or calls
 * showPage. showPage keeps the stacked page and the title in step with the logic's current page.
 * tryEnter opens the logic, leave closes it, and drops reach it through dropOn.
 */
#include "tillsetup/QuickDeptPage.h"

#include "tillsetup/ButtonRow.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QuickDeptPage::QuickDeptPage(PageContext& ctx, QWidget* parent)
    : TouchLayoutPage(parent), m_logic(ctx.dm, ctx.notifier, ctx.run),
      m_departments(kit::listGrid(QStringLiteral("grdDept"), this))
{
    setObjectName(kCaption);
    // The grid shows only DeptName, under the heading DEPARTMENT. As a drag source it feeds
    // dropDepartment, which takes the dataset's current row.
    m_departments->setDataset(&m_logic.departments(),
                              {{QStringLiteral("DeptName"), QStringLiteral("DEPARTMENT")}});
    m_departments->setDragSource(true);
    m_departments->setMaximumWidth(260);

    m_title = new QPushButton(this);
    m_title->setObjectName(QStringLiteral("lblDept"));
    m_title->setFlat(true);
    m_title->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; font-weight: bold; text-align: left; }"));
    m_title->setToolTip(QStringLiteral("Click to rename this page"));
    connect(m_title, &QPushButton::clicked, this, &QuickDeptPage::renameTitle);

    auto* list = new QVBoxLayout;
    list->addWidget(m_departments);
    auto* board = new QVBoxLayout;
    board->addWidget(m_title);
    board->addWidget(buttonPages(), 1);
    board->addLayout(pageButtons());
    buildFrame(QStringLiteral("Quick Touch Buttons: Department/Category"),
               QStringLiteral("Drag a department onto a button"), list, board, actionButtons());
}

QWidget* QuickDeptPage::buttonPages()
{
    m_pages = new QStackedWidget(this);
    // Page p starts at button p*24+1, so page 2 holds buttons 49 to 72. The value 24 / 4 = 6 is
    // passed as the grid's third argument.
    for (int p = 0; p < QuickTouchDepartments::kPages; ++p) {
        auto* page = new QWidget(m_pages);
        page->setLayout(buttonGrid(QStringLiteral("btnQtd"), QuickTouchDepartments::firstButtonOf(p),
                                   QuickTouchDepartments::kPerPage / 4));
        m_pages->addWidget(page);
    }
    return m_pages;
}

QLayout* QuickDeptPage::pageButtons()
{
    auto* row = new QHBoxLayout;
    const std::pair<const char*, void (QuickTouchDepartments::*)()> moves[] = {
        {"First", &QuickTouchDepartments::firstPage},
        {"Previous", &QuickTouchDepartments::previousPage},
        {"Next", &QuickTouchDepartments::nextPage},
        {"Last", &QuickTouchDepartments::lastPage}};
    row->addStretch(1);
    for (const auto& [caption, move] : moves) {
        QPushButton* b = kit::touchButton(QString::fromLatin1(caption), this);
        // move is a pointer to one of the logic's page methods. showPage must follow it because
        // those methods change only m_page, not the widgets.
        connect(b, &QPushButton::clicked, this, [this, move] {
            (m_logic.*move)();
            showPage();
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    return row;
}

QLayout* QuickDeptPage::actionButtons()
{
    auto* layout = new QVBoxLayout;
    const auto buttons =
        addButtonRow(layout, this,
                     {QStringLiteral("Update"), QStringLiteral("Clear"), QStringLiteral("Rename"),
                      QStringLiteral("Save"), QStringLiteral("Exit")});
    connect(buttons[0], &QPushButton::clicked, this, [this] { // cxButton10Click
        m_logic.applyColours();
        refresh();
    });
    connect(buttons[1], &QPushButton::clicked, this, [this] { // cxButton4Click
        m_logic.clearSelected();
        refresh();
    });
    connect(buttons[2], &QPushButton::clicked, this, &QuickDeptPage::renameSelected);
    m_save = buttons[3];
    // Exit is emitted only after save returns. A thrown database error skips it, so the page stays
    // open with the changes still held.
    connect(m_save, &QPushButton::clicked, this, [this] { // btnQTDSaveClick
        m_logic.save();
        Q_EMIT exitRequested();
    });
    connect(buttons[4], &QPushButton::clicked, this, &Page::exitRequested);
    return layout;
}

bool QuickDeptPage::tryEnter()
{
    if (!m_logic.open())
        return false;
    // Rechecked on each entry from the user's run values.
    m_save->setEnabled(m_logic.canSave());
    refresh();
    showPage();
    return true;
}

void QuickDeptPage::leave()
{
    m_logic.close();
}

void QuickDeptPage::showPage()
{
    // m_page runs 0 to 3, the same order in which the pages were added to the stack.
    m_pages->setCurrentIndex(m_logic.page());
    m_title->setText(m_logic.title());
}

void QuickDeptPage::renameTitle()
{
    // Nothing changes when the dialog gives no name. Otherwise renamePage cuts the name to 15
    // characters before the title is redrawn.
    if (const auto name = ask(m_logic.titleName())) {
        m_logic.renamePage(*name);
        showPage();
    }
}

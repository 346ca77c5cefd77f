/*
 * Builds the Log File page: a heading, a bar with start and end date editors, Refresh and Exit,
 * and a read-only grid showing the logic's dataset; entering opens today's entries, Refresh passes
 * the edited dates to the logic, and Exit closes the query before asking to leave.
 */
#include "ui/LogPage.h"

#include "data/TDM.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    // The same format as the grid's Date column.
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}
} // namespace

LogPage::LogPage(PageContext& context, QWidget* parent) : Page(parent), m_logic(context.dm, context.notifier)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(LogFileLogic::kHeading, LogFileLogic::kSubHeading, this));

    auto* bar = new QHBoxLayout;
    m_start = dateEdit(QStringLiteral("StartDate"), this);
    m_end = dateEdit(QStringLiteral("EndDate"), this);
    auto* refresh = kit::touchButton(QStringLiteral("Refresh"), this, QStringLiteral("Refresh Query"));
    auto* exit = kit::touchButton(QStringLiteral("Exit"), this);
    bar->addWidget(new QLabel(QStringLiteral("Start date"), this));
    bar->addWidget(m_start);
    bar->addWidget(new QLabel(QStringLiteral("End date"), this));
    bar->addWidget(m_end);
    bar->addWidget(refresh);
    bar->addStretch(1);
    bar->addWidget(exit);
    layout->addLayout(bar);

    m_grid = kit::listGrid(QStringLiteral("grdLog"), this);
    m_grid->setDataset(&m_logic.log(), LogFileLogic::columns());
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // Column 2 is LogMsg in the order columns() gives, so the long details take the spare width.
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch); // "Details"
    layout->addWidget(m_grid, 1);

    connect(refresh, &QPushButton::clicked, this, &LogPage::refreshClick);
    // The query is closed before the page asks to leave.
    connect(exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

LogPage::~LogPage() = default;

void LogPage::enter()
{
    m_logic.open();
    // The editors are set from the logic after open, so they show the dates actually queried.
    m_start->setDate(m_logic.startDate());
    m_end->setDate(m_logic.endDate());
    fitColumns();
}

void LogPage::fitColumns()
{
    // Every column but the stretched details is sized to the loaded rows, so this runs after each
    // successful query.
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        if (c != 2)
            m_grid->resizeColumnToContents(c);
}

void LogPage::leave()
{
    m_logic.close();
}

void LogPage::refreshClick()
{
    // A refused range leaves the grid and its widths as they were; the logic has already shown the
    // error.
    if (m_logic.refresh(m_start->date(), m_end->date()))
        fitColumns();
}

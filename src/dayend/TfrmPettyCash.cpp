/*
 * The petty cash dialog passes its date and reason choices to a PettyCash object and shows that
 * object's list in a grid. start() must run before the dialog is used: it opens the logic for a
 * day, fills the editors and the reason box, and binds the grid to the logic's list. choiceMade
 * forwards a choice only when it differs from what the logic already holds. Each print button asks
 * the logic for a report definition; the dialog then closes the logic, closes itself and hands the
 * definition to the report runner. The consolidated turnover entry point uses the same
 * report-running helper.
 */
#include "dayend/TfrmPettyCash.h"

#include "data/TDM.h"
#include "data/Values.h"
#include "dayend/ConsolidatedTurnover.h"
#include "reports/Format.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportLauncher.h"
#include "reports/ReportSelection.h"
#include "reports/SelectionDialogs.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Looks up the report's shared state in the catalog by its name, then runs it on the data module's
// connection with its preview over parent.
void runReport(PageContext& ctx, ReportDef def, QWidget* parent)
{
    ReportState& state = ReportCatalog::state(def.name);
    RunReport(std::move(def), state, ctx.dm.DBConnect(), previewContext(ctx), parent);
}

// Builds a period editor with a day/month/year display and a calendar popup; the object name lets
// tests find it.
QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}
} // namespace

TfrmPettyCash::TfrmPettyCash(PageContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier)
{
    setObjectName(QStringLiteral("TfrmPettyCash"));
    setWindowTitle(QStringLiteral("Payouts"));
    // The preview opens over the window the dialog was opened from: the dialog is closed by then.
    m_runner = [this](ReportDef def) { runReport(m_ctx, std::move(def), parentWidget()); };
    m_group = new QGroupBox(QStringLiteral("Re-Print Petty Cash/Cash Removed Voucher"), this);
    m_grid = kit::listGrid(QStringLiteral("grdPettyCash"), m_group);
    // The choices sit above the grid, and the grid's stretch of 1 gives it the spare height.
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(buildChoices());
    groupLayout->addWidget(m_grid, 1);
    m_printSelected = kit::touchButton(QStringLiteral("Print Selected"), this);
    m_printSummary = kit::touchButton(QStringLiteral("Print Summary"), this);
    m_cancel = kit::touchButton(QStringLiteral("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group, 1);
    layout->addLayout(kit::buttonRow({m_printSelected, m_printSummary, m_cancel}));
    connect(m_printSelected, &QPushButton::clicked, this, &TfrmPettyCash::printSelectedClicked);
    connect(m_printSummary, &QPushButton::clicked, this, &TfrmPettyCash::printSummaryClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmPettyCash::cancelClicked);
    resize(720, 520);
}

QWidget* TfrmPettyCash::buildChoices()
{
    auto* box = new QWidget(m_group);
    auto* form = new QFormLayout(box);
    m_from = dateEdit("edtFromDate", box);
    m_to = dateEdit("edtToDate", box);
    m_reason = new QComboBox(box);
    m_reason->setObjectName(QStringLiteral("cmbReason"));
    form->addRow(QStringLiteral("From Date"), m_from);
    form->addRow(QStringLiteral("To Date"), m_to);
    form->addRow(QStringLiteral("Reason"), m_reason);
    // A date counts once it is chosen: on the calendar, or when typing ends.
    for (QDateEdit* e : {m_from, m_to}) {
        connect(e, &QDateEdit::editingFinished, this, &TfrmPettyCash::choiceMade);
        // The calendar's click is queued so that handlers connected directly, the editor's own
        // among them, run first and the editor holds the clicked date when choiceMade reads it.
        connect(e->calendarWidget(), &QCalendarWidget::clicked, this, &TfrmPettyCash::choiceMade,
                Qt::QueuedConnection);
    }
    // activated fires only for a user's pick, not for setCurrentIndex, so filling the box in
    // start() is not taken as a choice.
    connect(m_reason, &QComboBox::activated, this, &TfrmPettyCash::choiceMade);
    return box;
}

void TfrmPettyCash::start(const QDate& today)
{
    m_logic.open(today);
    // The editors and the reason box are blocked while they are filled, so none of this reaches
    // choiceMade as a user's choice.
    const QSignalBlocker blockFrom(m_from), blockTo(m_to), blockReason(m_reason);
    m_from->setDate(today);
    m_to->setDate(today);
    m_reason->clear();
    // The reasons come from the logic, so they can only be read after open().
    m_reason->addItems(m_logic.reasons());
    m_reason->setCurrentIndex(0);
    // Shows amounts with two decimals and no grouping; for example, 12.5 is shown as "12.50".
    const auto money = [](const QVariant& v) {
        return formatNumber(QStringLiteral("#####0.00"), Values::toDouble(v));
    };
    // The grid reads the logic's list through a pointer, so the list must outlive the grid's use
    // of it. Dates are shown as short date text, and amounts use the money format aligned right.
    m_grid->setDataset(&m_logic.list(),
                       {{QStringLiteral("CPStation"), QStringLiteral("Station")},
                        {QStringLiteral("CPDate"), QStringLiteral("Date"), false,
                         [](const QVariant& v) { return ReportText::shortDate(Values::toDate(v)); }},
                        {QStringLiteral("CPTime"), QStringLiteral("Time")},
                        {QStringLiteral("CPReason"), QStringLiteral("Reason")},
                        {QStringLiteral("CPAmount"), QStringLiteral("Amount"), false, money,
                         Qt::AlignRight | Qt::AlignVCenter}});
}

void TfrmPettyCash::run()
{
    start();
    exec();
}

void TfrmPettyCash::choiceMade()
{
    // choiceMade is reached from editingFinished, calendar clicks and the reason box. For example,
    // leaving a date editor without changing it leaves all three values equal to the logic's, and
    // the list is not queried again.
    const QString reason = m_reason->currentText();
    if (m_from->date() == m_logic.from() && m_to->date() == m_logic.to() && reason == m_logic.reason())
        return; // nothing new chosen
    m_logic.choose(m_from->date(), m_to->date(), reason);
}

void TfrmPettyCash::printSelectedClicked()
{
    // printSelected returns no definition when there is nothing to print, and print() then leaves
    // the dialog open.
    print(m_logic.printSelected(m_ctx.run.businessName));
}

void TfrmPettyCash::printSummaryClicked()
{
    print(m_logic.printSummary(m_ctx.run.businessName));
}

// The dialog closes and the report is previewed; with nothing to print the dialog stays.
void TfrmPettyCash::print(std::optional<ReportDef> def)
{
    if (!def)
        return;
    // The logic is closed and the dialog accepted before the runner is called, so the preview
    // opens over the parent once the dialog is hidden. If the runner throws, the dialog has
    // already closed.
    m_logic.close();
    accept();
    m_runner(std::move(*def));
}

void TfrmPettyCash::cancelClicked()
{
    // Cancel closes the logic's datasets and closes the dialog without printing.
    m_logic.close();
    reject();
}

void ShowPettyCash(PageContext& ctx, QWidget* parent)
{
    // The dialog lives on the stack, and run() blocks until it closes.
    TfrmPettyCash dialog(ctx, parent);
    dialog.run();
}

void RunConsolidatedTurnover(PageContext& ctx, QWidget* parent)
{
    Database& db = ctx.dm.DBConnect();
    // A cancelled range dialog returns false and nothing runs. Otherwise the chosen period is read
    // back from the shared ReportSelection.
    if (!SelectDateRange(db, ctx.notifier, parent, QStringLiteral("Consolidated Sales"), false))
        return;
    const ReportSelection& sel = ReportSelection::instance();
    // When consolidatedTurnover gives no definition, no report is run.
    if (auto def = consolidatedTurnover(db, ctx.notifier, sel.RangeFrom, sel.RangeTo, ctx.run.businessName))
        runReport(ctx, std::move(*def), parent);
}

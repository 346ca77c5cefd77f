/*
 * Builds the "Stock" page: a group of filter radio buttons, a search box, a grid over StockList's
 * items, and a button bar. Typing or clicking a filter restarts the search timer. When the timer
 * fires, runSearch copies the checked filter into StockList, reruns the search, and enables the
 * buttons by rights and by whether the list is empty. Buttons and menu items emit pageRequested
 * for the editor, the combos page and the raw-material pages, or they print a stock list report or
 * a barcode label for the current item. Grid columns depend on the print-section names and the
 * price mode, so configure runs on every enter.
 */
#include "inventory/StockPage.h"

#include "inventory/InventorySheets.h"
#include "reports/ImportDialog.h"

#include "inventory/EditStockPage.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockGroupPage.h"
#include "inventory/TfrmNumLabels.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"
#include "ui/RunValues.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString money(const QVariant& v)
{
    // A null value shows as blank; any other value shows with two decimals, so 3.5 becomes "3.50".
    return v.isNull() ? QString() : QString::number(Values::toDouble(v), 'f', 2);
}
} // namespace

StockPage::StockPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_items(ctx.shared<ItemQueries>()), m_list(ctx.dm, m_items, ctx.notifier),
      m_timer(new kit::SearchTimer(200, this))
{
    setObjectName(QStringLiteral("Stock"));
    auto* top = new QHBoxLayout;
    top->addWidget(buildFilter());
    top->addWidget(new QLabel(QStringLiteral("Search"), this));
    m_search = new QLineEdit(this);
    m_search->setMaxLength(30);
    top->addWidget(m_search, 1);
    m_grid = new kit::DataGrid(this);
    // The grid is read-only; items are changed through the editor page.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumns();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildButtons());

    m_timer->watch(m_search);
    // The timer passes Typed::Yes, so a too-short text typed over the whole list does not read the
    // items again.
    connect(m_timer, &kit::SearchTimer::fired, this, [this] { runSearch(Typed::Yes); });
    connect(this, &StockPage::barcodeLabelRequested, this, &StockPage::printBarcodeLabel);
    connect(this, &StockPage::printListRequested, this, &StockPage::printStockList);
    // Activating a row opens the editor only when the run-time rights allow editing.
    connect(m_grid, &kit::DataGrid::rowActivated, this, [this] {
        if (m_ctx.run.canEdit())
            requestEditItem();
    });
}

QWidget* StockPage::buildFilter()
{
    auto* box = new QGroupBox(QStringLiteral(" Show items "), this);
    auto* row = new QHBoxLayout(box);
    // The caption order matches StockFilter's enumerators. For example, "Retail" is the third
    // button appended, so m_filters.size() - 1 is 2, which is StockFilter::Retail.
    for (const char* caption : {"All", "Purchase", "Retail", "Recipe"}) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), box);
        row->addWidget(b);
        m_filters << b;
        // ckAllClick: the clause follows the button; the timer runs the search.
        connect(b, &QRadioButton::clicked, this,
                [this, f = StockFilter(m_filters.size() - 1)] { m_list.setFilter(f); });
        // Watching the button makes a filter click restart the timer, so the search reruns with
        // the new clause.
        m_timer->watch(b);
    }
    // "All" starts checked, which matches StockList's default filter.
    m_filters.first()->setChecked(true);
    return box;
}

QWidget* StockPage::buildButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    m_add = new QPushButton(QStringLiteral("Add new"), bar);
    m_edit = new QPushButton(QStringLiteral("Edit"), bar);
    m_recipe = new QToolButton(bar);
    m_recipe->setText(QStringLiteral("R/Material"));
    m_recipe->setPopupMode(QToolButton::InstantPopup);
    auto* rm = new QMenu(m_recipe);
    connect(rm->addAction(QStringLiteral("Setup")), &QAction::triggered, this, [this] {
        Q_EMIT pageRequested({QStringLiteral("RM Compose"), {}, {}});
    });
    connect(rm->addAction(QStringLiteral("Produce")), &QAction::triggered, this, [this] {
        Q_EMIT pageRequested({QStringLiteral("RM Production"), {}, {}});
    });
    m_recipe->setMenu(rm);
    m_combos = new QPushButton(QStringLiteral("Combos"), bar);
    // Combos is hidden but still wired to requestCombos below.
    m_combos->hide();
    m_delete = new QPushButton(QStringLiteral("Delete"), bar);
    m_print = new QToolButton(bar);
    m_print->setText(QStringLiteral("Print"));
    m_print->setPopupMode(QToolButton::InstantPopup);
    auto* pm = new QMenu(m_print);
    connect(pm->addAction(QStringLiteral("Print a Stock List")), &QAction::triggered, this,
            &StockPage::printListRequested);
    connect(pm->addAction(QStringLiteral("Print Barcode Label")), &QAction::triggered, this,
            &StockPage::barcodeLabelRequested);
    m_print->setMenu(pm);
    m_exit = new QPushButton(QStringLiteral("Exit"), bar);
    for (QWidget* w : std::initializer_list<QWidget*>{m_add, m_edit, m_recipe, m_combos, m_delete, m_print})
        row->addWidget(w);
    // These sheet buttons get a callback that reruns the full search after they change the items.
    for (QPushButton* b :
         SheetActions::buttons(this, m_ctx, InventorySheets::items(), [this] { runSearch(); }))
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(m_exit);
    // The buttons are handed to m_rights in groups; setButtonsByRights applies the rights and the
    // empty-list state to them.
    m_rights = {m_add, {m_edit, m_recipe, m_combos}, m_delete, m_print};

    connect(m_add, &QPushButton::clicked, this, &StockPage::requestNewItem);
    connect(m_edit, &QPushButton::clicked, this, &StockPage::requestEditItem);
    connect(m_combos, &QPushButton::clicked, this, &StockPage::requestCombos);
    connect(m_delete, &QPushButton::clicked, this, &StockPage::deleteClicked);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        // The timer is stopped and the list closed before the exit signal goes out.
        leave();
        Q_EMIT exitRequested();
    });
    return bar;
}

void StockPage::requestNewItem()
{
    Q_EMIT pageRequested({EditStockPage::kCaption, EditStockPage::kNew, {}});
}

void StockPage::requestEditItem()
{
    Q_EMIT pageRequested({EditStockPage::kCaption, EditStockPage::kEdit, {}});
}

// The combos page works on lists of its own: the item list is closed first.
void StockPage::requestCombos()
{
    leave();
    Q_EMIT pageRequested({StockGroupPage::kCaption, StockGroupPage::kFromList, {}});
}

std::unique_ptr<TfrmNumLabels> StockPage::barcodeLabelDialog()
{
    // An empty list has no current item to label.
    if (m_list.isEmpty()) // no current item ("Print" is disabled then)
        return nullptr;
    const QString printer = BarcodeLabel::labelPrinter(m_ctx.dm.DBConnect());
    if (printer.isEmpty()) {
        m_ctx.notifier.errorCloses(QStringLiteral("No BarCode printer has been setup"));
        return nullptr;
    }
    Dataset& item = m_list.items();
    // The label is built from the business name and the current item's description, first price
    // and code.
    const LabelText label =
        BarcodeLabel::label(m_ctx.run.businessName, item.value(QStringLiteral("StkDesc")).toString(),
                            Values::toDouble(item.value(QStringLiteral("StkPrice1"))),
                            item.value(QStringLiteral("StkCode")).toString());
    // The dialog is returned unshown; printBarcodeLabel is the caller that runs it.
    return std::make_unique<TfrmNumLabels>(label, printer, m_ctx.notifier, this);
}

void StockPage::printStockList()
{
    // If the catalog has no entry under that name, nothing is printed.
    if (const ReportEntry* entry = ReportCatalog::find(QStringLiteral("TfrmItemList")))
        launchReport(*entry, m_ctx, this);
}

void StockPage::printBarcodeLabel()
{
    if (auto dialog = barcodeLabelDialog())
        dialog->exec();
}

QRadioButton* StockPage::filterButton(StockFilter f) const
{
    // QList::value returns a null pointer for an index out of range; the index follows the enum
    // order.
    return m_filters.value(int(f));
}

void StockPage::setColumns()
{
    QList<DatasetModel::Column> cols{
        {QStringLiteral("StkCode"), QStringLiteral("Code")},
        {QStringLiteral("StkDesc"), QStringLiteral("Description")},
        {QStringLiteral("StkDept"), QStringLiteral("Department")},
        {QStringLiteral("StkLevel"), QStringLiteral("Level"), false, money,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("StkCost"), QStringLiteral("Cost"), false, money, Qt::AlignRight | Qt::AlignVCenter},
    };
    cols.append(printRoutingColumns(m_sections, false));
    // When retailPriceMode is 1, the first price is captioned "Price 1" and two more price columns
    // follow; otherwise only "Retail" is shown.
    const bool matrix = m_ctx.run.retailPriceMode == 1;
    cols.append({QStringLiteral("StkPrice1"), matrix ? QStringLiteral("Price 1") : QStringLiteral("Retail"),
                 false, money, Qt::AlignRight | Qt::AlignVCenter});
    if (matrix) {
        cols.append({QStringLiteral("StkPrice2"), QStringLiteral("Price 2"), false, money,
                     Qt::AlignRight | Qt::AlignVCenter});
        cols.append({QStringLiteral("StkPrice3"), QStringLiteral("Price 3"), false, money,
                     Qt::AlignRight | Qt::AlignVCenter});
    }
    // The first call attaches the dataset. Later calls only replace the columns on the existing
    // model.
    if (m_grid->datasetModel())
        m_grid->datasetModel()->setColumns(cols);
    else
        m_grid->setDataset(&m_list.items(), cols);
    // Code, description, department, level, cost, the six print sections and the prices.
    m_grid->setColumnWidths({90, 260, 150, 80, 80, 40, 40, 40, 40, 40, 40, 80, 80, 80});
}

void StockPage::configure()
{
    // The section names are read again each time, so renamed sections show after re-entering the
    // page.
    m_sections = m_items.printSectionNames();
    setColumns();
}

void StockPage::enter()
{
    configure();
    runSearch();
    m_search->setFocus();
}

bool StockPage::openFor(const PageRequest& request)
{
    // enter reads the list again. The buttons are set once more only when the edited item's key is
    // found, because that changes the current row.
    enter();
    if (m_list.goToItem(request.value))
        setButtonsByRights();
    return true;
}

void StockPage::leave()
{
    // Stopping the timer keeps a pending fire from searching a list that is being closed.
    m_timer->stop();
    m_list.close();
}

void StockPage::runSearch(Typed typed)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Rebuild the filter clause from the radio buttons.
    for (int i = 0; i < m_filters.size(); ++i)
        if (m_filters[i]->isChecked())
            m_list.setFilter(StockFilter(i));
    try {
        if (typed == Typed::Yes)
            m_list.searchAsTyped(m_search->text());
        else
            m_list.search(m_search->text());
    } catch (...) {
        m_timer->stop();
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_timer->stop();
    QApplication::restoreOverrideCursor();
    setButtonsByRights();
}

void StockPage::setButtonsByRights()
{
    // The empty flag lets m_rights disable the buttons that need a current item.
    m_rights.apply(m_ctx.run, m_list.isEmpty());
}

void StockPage::deleteClicked()
{
    // The buttons are set again whatever the outcome, since deleting the last item empties the
    // list.
    m_list.deleteCurrent();
    setButtonsByRights();
}

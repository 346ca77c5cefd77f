/*
 * Builds the screen for capturing a new supplier GRV (goods received voucher): a header row, a
 * grid of lines and a footer with running totals, all driven by one GrvCapture object. Header
 * widgets copy each change straight into the logic's fields, and the grid is bound to the logic's
 * lines dataset. Choosing an item in a drop-down cell fills the line through the logic, then moves
 * to Qty. Enter moves from cell to cell, and Enter in "Retail (each)" ends the line and starts the
 * next one in "Description". openFor resets everything for a new voucher, and Save or Exit returns
 * to the GRV list.
 */
#include "purchasing/GrvCapturePage.h"

#include "purchasing/FormButtons.h"
#include "purchasing/GridColumns.h"
#include "purchasing/GrvListPage.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SpinDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// A drop-down over the item list keyed by description, code or barcode; a
// choice fills the whole line through the capture's logic.
class ItemDelegate : public QStyledItemDelegate {
public:
    // keys is called each time an editor opens, so the drop-down always lists the current items;
    // chosen receives the picked text.
    ItemDelegate(std::function<QStringList()> keys, std::function<void(const QString&)> chosen,
                 QObject* parent)
        : QStyledItemDelegate(parent), m_keys(std::move(keys)), m_chosen(std::move(chosen))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("itemChoice"));
        box->addItems(m_keys());
        return box;
    }
    // findText gives -1 when the cell's text is not in the list, which leaves the box with nothing
    // picked.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    // The model is never written here; the choice goes to the callback, which fills every field of
    // the line. Re-picking the cell's current value, or leaving the box empty, does nothing.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        if (!text.isEmpty() && text != index.data(Qt::EditRole).toString())
            m_chosen(text);
    }

private:
    std::function<QStringList()> m_keys;
    std::function<void(const QString&)> m_chosen;
};
} // namespace

GrvCapturePage::GrvCapturePage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier), m_grid(new kit::DataGrid(this)),
      m_totalQty(new QLabel(this)), m_total(new QLabel(this))
{
    setObjectName(kCaption);
    // The header's widgets are created here, so this must run before the layout below uses them.
    QLayout* header = buildHeader();
    buildGrid();
    m_totalQty->setObjectName(QStringLiteral("TotalQty"));
    m_total->setObjectName(QStringLiteral("Total"));
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("Total Qty"), this));
    footer->addWidget(m_totalQty);
    footer->addSpacing(30);
    footer->addWidget(new QLabel(QStringLiteral("Total"), this));
    footer->addWidget(m_total);
    const FormButtons buttons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Supplier GRV"),
                                       QStringLiteral("Capture a new Supplier invoice"), this));
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);
    layout->addLayout(buttons.row);
    connect(buttons.save, &QPushButton::clicked, this, &GrvCapturePage::saveClicked);
    // InvCLoseBtnClick: no question; everything typed is dropped.
    connect(buttons.exit, &QPushButton::clicked, this, [this] {
        leave();
        backToList();
    });
}

QLayout* GrvCapturePage::buildHeader()
{
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("Date"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(GrvCapture::kNumberField);
    m_number->setMaxLength(20);
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(GrvCapture::kSupplierField);
    m_supplier->setMinimumWidth(260);
    m_updateRetail = new QCheckBox(QStringLiteral("Update Stock Retail Price?"), this);
    m_autoTender = new QCheckBox(QStringLiteral("Auto-Tender?"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Date"), this));
    row->addWidget(m_date);
    row->addWidget(new QLabel(QStringLiteral("GRV Number"), this));
    row->addWidget(m_number);
    row->addWidget(new QLabel(QStringLiteral("Supplier"), this));
    row->addWidget(m_supplier);
    row->addWidget(m_updateRetail);
    row->addWidget(m_autoTender);
    row->addStretch(1);

    // Each header change is mirrored into the capture's public fields at once, so the logic always
    // sees what is on screen.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_logic.date = d; });
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& t) { m_logic.number = t; });
    // The number is checked only when the user leaves the field, not on every keystroke.
    connect(m_number, &QLineEdit::editingFinished, this, &GrvCapturePage::numberLeft);
    connect(m_supplier, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_logic.supplier = t; });
    connect(m_updateRetail, &QCheckBox::toggled, this, [this](bool on) { m_logic.updateRetail = on; });
    connect(m_autoTender, &QCheckBox::toggled, this, [this](bool on) { m_logic.autoTender = on; });
    return row;
}

void GrvCapturePage::buildGrid()
{
    m_grid->setObjectName(GrvCapture::kLinesField);
    Dataset& lines = m_logic.lines();
    lines.addCalcField(QStringLiteral("Barcode"));
    // Barcode is not stored on the line; for each row it is looked up from the stock code, and it
    // is empty when no item has that code.
    lines.onCalcFields = [this](Dataset& ds) {
        const GrvItem* item =
            m_logic.findItem(GrvCapture::ItemKey::Code, ds.value(QStringLiteral("PurDetStkCode")).toString());
        ds.setValue(QStringLiteral("Barcode"), item ? item->barcode : QString());
    };
    const auto qty = [](const QVariant& v) { return QLocale().toString(v.toDouble(), 'f', 3); };
    // The order of these columns must match the Column enum, because delegates, widths and
    // editCell address columns by those values.
    DatasetModel* model = m_grid->setDataset(
        &lines,
        {{QStringLiteral("PurDetStkDesc"), QStringLiteral("Description"), true},
         {QStringLiteral("PurDetStkCode"), QStringLiteral("Stock Code"), true},
         {QStringLiteral("Barcode"), QStringLiteral("Barcode"), true},
         {QStringLiteral("PurDetVatable"), QStringLiteral("Vat?"), false, {}, Qt::AlignCenter, true},
         {QStringLiteral("PurDetQty"), QStringLiteral("Qty"), true, qty, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PurDetPrice"), QStringLiteral("Cost (ea)"), true, GridColumns::money,
          Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PurDetRetail"), QStringLiteral("Retail (each)"), true, GridColumns::money,
          Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PurDetTotal"), QStringLiteral("Total"), false, GridColumns::money,
          Qt::AlignRight | Qt::AlignVCenter}});
    model->setPostOnEdit(false);
    m_grid->addDeleteColumn();
    // One width per column, in the same order as the Column enum.
    m_grid->setColumnWidths({260, 110, 130, 50, 90, 100, 100, 110});
    const struct {
        Column column;
        GrvCapture::ItemKey key;
    } choices[] = {{Description, GrvCapture::ItemKey::Description},
                   {Code, GrvCapture::ItemKey::Code},
                   {Barcode, GrvCapture::ItemKey::Barcode}};
    for (const auto& c : choices) {
        // The key is copied so that each lambda captures its own value, not the loop variable.
        const GrvCapture::ItemKey key = c.key;
        auto keys = [this, key] {
            QStringList out;
            for (const GrvItem& i : m_logic.items())
                out << (key == GrvCapture::ItemKey::Description ? i.desc
                        : key == GrvCapture::ItemKey::Code      ? i.code
                                                                : i.barcode);
            // Items with no value for this key are dropped; for example, an item with no barcode
            // does not appear in the Barcode drop-down.
            out.removeAll(QString());
            return out;
        };
        m_grid->setItemDelegateForColumn(
            c.column, new ItemDelegate(
                          keys, [this, key](const QString& v) { itemChosen(key, v); }, m_grid));
    }
    m_grid->setItemDelegateForColumn(Qty, new kit::SpinDelegate(-999999, 999999, 1, 0, m_grid));
    m_grid->setItemDelegateForColumn(Cost, new kit::SpinDelegate(-9999999, 9999999, 1, 2, m_grid));
    auto* retail = new kit::SpinDelegate(0, 9999999, 1, 2, m_grid);
    m_grid->setItemDelegateForColumn(Retail, retail);
    // Enter in "Retail (each)": the line is posted and the next one starts in "Description".
    // Queued: the grid first finishes closing the cell's editor.
    connect(
        retail, &QAbstractItemDelegate::closeEditor, this,
        [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // SubmitModelCache is the hint Qt gives when an editor is closed with Enter, so Tab or
            // a mouse click out of the cell does not end the line.
            if (hint == QAbstractItemDelegate::SubmitModelCache && m_logic.enterInRetail())
                editCell(Description);
        },
        Qt::QueuedConnection);
    connect(m_grid, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteLine(row); });
    // Any change to the lines, including a full reset, recalculates the footer.
    for (auto signal : {&Dataset::rowChanged, &Dataset::rowInserted, &Dataset::rowRemoved})
        connect(&lines, signal, this, &GrvCapturePage::updateTotals);
    connect(&lines, &Dataset::reset, this, &GrvCapturePage::updateTotals);
    // The filter handles Enter when no cell is being edited; see eventFilter.
    m_grid->installEventFilter(this);
}

void GrvCapturePage::itemChosen(GrvCapture::ItemKey key, const QString& value)
{
    // If the logic refuses the choice, the cursor stays in the item cell.
    if (m_logic.chooseItem(key, value))
        // After the delegate has closed its editor.
        QMetaObject::invokeMethod(
            this, [this] { editCell(Qty); }, Qt::QueuedConnection);
}

void GrvCapturePage::editCell(Column column)
{
    // The grid row is taken from the dataset's current record; with no current line (-1) nothing
    // happens.
    const int row = m_logic.lines().recNo();
    if (row < 0)
        return;
    const QModelIndex i = m_grid->model()->index(row, column);
    m_grid->setCurrentIndex(i);
    m_grid->setFocus();
    // A cell that is not editable is only selected, so Enter can still move on from it.
    if (i.flags() & Qt::ItemIsEditable)
        m_grid->edit(i);
}

void GrvCapturePage::numberLeft()
{
    // An empty number is not checked, so the user can tab through the field without being stopped.
    if (m_number->text().isEmpty())
        return;
    // When the number is refused, focus goes back to the field so it can be corrected before lines
    // are typed.
    if (!m_logic.checkNumber()) {
        m_number->setFocus();
        return;
    }
    editCell(Description);
}

void GrvCapturePage::updateTotals()
{
    const QLocale c;
    // Quantities are shown with no decimals and amounts with two, both in the user's locale.
    m_totalQty->setText(c.toString(m_logic.totalQty(), 'f', 0));
    m_total->setText(c.toString(m_logic.totalAmount(), 'f', 2));
}

bool GrvCapturePage::openFor(const PageRequest& request)
{
    // Only the "new" action that the list page sends is accepted; any other request is refused.
    if (request.action != kNew)
        return false;
    m_logic.start(QDate::currentDate());
    {
        // Signals are blocked so that clearing and refilling the box does not overwrite the
        // supplier that start() set in the logic.
        const QSignalBlocker blocker(m_supplier);
        m_supplier->clear();
        m_supplier->addItems(m_logic.supplierNames());
        m_supplier->setCurrentIndex(-1);
    }
    // dateChanged fires only when the date differs, and then only copies the same date back into
    // the logic.
    m_date->setDate(m_logic.date);
    m_updateRetail->setChecked(false);
    m_autoTender->setChecked(false);
    {
        // Blocked so the logic's number stays as start() left it.
        const QSignalBlocker blocker(m_number);
        m_number->clear();
    }
    updateTotals();
    m_number->setFocus();
    return true;
}

void GrvCapturePage::saveClicked()
{
    // A value still open in a cell editor is committed first, so it is part of the save.
    m_grid->commitEdit();
    if (m_logic.save()) {
        backToList();
        return;
    }
    // On refusal, the refusal is handed to focusRefusal, which points the user at the cause.
    if (m_logic.refusal())
        kit::focusRefusal(*m_logic.refusal(), this);
}

void GrvCapturePage::backToList()
{
    Q_EMIT pageRequested({GrvListPage::kCaption, {}, {}});
}

void GrvCapturePage::leave()
{
    m_grid->commitEdit();
    m_logic.exit();
}

bool GrvCapturePage::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses inside an open editor are left to the editor; see the closeEditor connection in
    // buildGrid.
    if (watched == m_grid && event->type() == QEvent::KeyPress && !m_grid->isEditingCell()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on a cell moves on; in "Retail (each)" it ends the line.
            const int column = m_grid->currentIndex().column();
            // Retail ends the line only when the logic accepts it; otherwise the cursor stays
            // where it is.
            if (column == Retail) {
                if (m_logic.enterInRetail())
                    editCell(Description);
            } else if (column >= 0 && column < Total) {
                editCell(Column(column + 1));
            }
            // Enter is always consumed here, so the grid's own Enter handling never runs.
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

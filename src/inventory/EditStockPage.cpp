/*
 * Builds the item editor's four tabs and binds their edits and boxes by field name, through a
 * FieldBinder, to the StockEditor's item dataset. startNew or startEdit has the editor load an
 * item, then fillEditor fills the widgets from it. Save and Exit go to the StockEditor. On a
 * refusal, applyFocus uses the editor's focus target to find a widget by object name, which is why
 * edits carry their field's name. Price level 1 has two edits, one per price layout, kept equal
 * while typing. Only the one shown carries the name. Leaving emits pageRequested for the "Stock"
 * page with the edited item's key.
 */
#include "inventory/EditStockPage.h"

#include "data/Values.h"
#include "inventory/ItemQueries.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/EnterNavigator.h"
#include "ui/kit/FieldBinder.h"
#include "ui/kit/UpperValidator.h"
#include "ui/RunValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Recipe quantity and cost cells with two decimals, for example 1.5 gives "1.50". A null value
// stays blank rather than "0.00".
QString money(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(Values::toDouble(v), 'f', 2);
}
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

EditStockPage::EditStockPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_items(ctx.shared<ItemQueries>()), m_editor(ctx.dm, m_items, ctx.notifier),
      m_binder(new kit::FieldBinder(&m_editor.item(), this))
{
    setObjectName(QStringLiteral("EditStockPage"));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildItemTab(), QStringLiteral("Stock Item"));
    m_tabs->addTab(buildPriceTab(), QStringLiteral("Price && Levels"));
    m_tabs->addTab(buildInstructionsTab(), QStringLiteral("Kitchen Instructions"));
    m_tabs->addTab(buildRecipeTab(), QStringLiteral("Recipe"));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    kit::EnterNavigator::install(m_tabs->widget(0));
    kit::EnterNavigator::install(m_tabs->widget(1));
    connect(m_save, &QPushButton::clicked, this, &EditStockPage::saveClicked);
    connect(m_exit, &QPushButton::clicked, this, &EditStockPage::exitClicked);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        // Fires on every tab change, including those made in code; applyFocus blocks it so a
        // refusal's target wins.
        if (i == StockEditor::PriceTab)
            m_lowLevel->setFocus();
    });
}

// A maxLength of 0 or less keeps the edit's default limit; decimals is passed to the binder as
// given.
QLineEdit* EditStockPage::lineEdit(const QString& field, int maxLength, int decimals)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(field); // what a refused save names to focus
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_binder->bind(e, field, decimals);
    return e;
}

QWidget* EditStockPage::buildItemTab()
{
    auto* tab = new QWidget(this);
    auto* form = new QFormLayout(tab);
    m_code = lineEdit(QStringLiteral("StkCode"), 10);
    // Letters, digits and "-" only, in upper case; anything else typed does nothing.
    m_code->setValidator(new kit::UpperValidator(QStringLiteral("[A-Z0-9-]*"), m_code));
    m_barcode = lineEdit(QStringLiteral("StkBarCode"), 16);
    m_desc = lineEdit(QStringLiteral("StkDesc"), 25);
    m_desc->setValidator(new kit::UpperValidator(m_desc));
    m_dept = new QComboBox(tab);
    // Named like the edits, so a refusal naming StkDept can find the box.
    m_dept->setObjectName(QStringLiteral("StkDept"));
    m_binder->bind(m_dept, QStringLiteral("StkDept"));
    m_mode = new QComboBox(tab);
    m_mode->setObjectName(QStringLiteral("StkMode"));
    m_mode->addItems({QStringLiteral("Retail"), QStringLiteral("Lookup")});
    m_binder->bind(m_mode, QStringLiteral("StkMode"));
    // Not bound: fillEditor writes the date as dd/MM/yyyy, and the field can be neither typed into
    // nor tabbed to.
    m_lpDate = new QLineEdit(tab);
    m_lpDate->setReadOnly(true);
    m_lpDate->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("PLU/Code"), m_code);
    form->addRow(QStringLiteral("Barcode"), m_barcode);
    form->addRow(QStringLiteral("Description"), m_desc);
    form->addRow(QStringLiteral("Department"), m_dept);
    form->addRow(QStringLiteral("Invoice Mode"), m_mode);
    form->addRow(QStringLiteral("Last Purchased"), m_lpDate);
    auto* kinds = new QHBoxLayout;
    // Each pair is a field and the caption of its check box.
    for (const auto& [field, caption] :
         {std::pair{"StkRetail", "Retail Item?"}, std::pair{"StkPurch", "Purchase Item?"},
          std::pair{"StkRecipe", "Recipe Item?"}}) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), tab);
        m_binder->bind(box, QString::fromLatin1(field));
        kinds->addWidget(box);
    }
    form->addRow(kinds);
    auto* sections = new QGridLayout;
    // The fields of Section 1 to Section 6, in order; fillEditor replaces the captions with the
    // print section names.
    const char* flags[] = {"StkPrintKit",  "StkPrintBar", "StkPrintSec3",
                           "StkPrintSec4", "PrintSec5",   "PrintSec6"};
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Section %1").arg(i + 1), tab);
        m_binder->bind(box, QString::fromLatin1(flags[i]));
        m_sections << box;
        // Two rows of three; for example i = 4 goes to row 1, column 1.
        sections->addWidget(box, i / 3, i % 3);
    }
    form->addRow(sections);
    m_binLoc = lineEdit(QStringLiteral("StkBinLoc"), 15);
    form->addRow(QStringLiteral("Bin/Location"), m_binLoc);
    return tab;
}

QWidget* EditStockPage::buildPriceTab()
{
    auto* tab = new QWidget(this);
    auto* form = new QFormLayout(tab);
    m_cost = lineEdit(QStringLiteral("StkCost"), 10, 2);
    m_level = lineEdit(QStringLiteral("StkLevel"), 10, 2);
    // Bound without a decimals argument, unlike cost and level.
    m_lowLevel = lineEdit(QStringLiteral("StkLowLevel"), 10);
    auto* vat = new QCheckBox(QStringLiteral("VAT included?"), tab);
    m_binder->bind(vat, QStringLiteral("StkVAT"));
    form->addRow(QStringLiteral("Cost Price"), m_cost);
    form->addRow(QStringLiteral("Current Level"), m_level);
    form->addRow(QStringLiteral("Reorder Level"), m_lowLevel);
    form->addRow(vat);
    // The single-price layout, shown unless the retail price mode is 1.
    m_single = new QWidget(tab);
    auto* single = new QFormLayout(m_single);
    single->setContentsMargins(0, 0, 0, 0);
    m_price = lineEdit(QStringLiteral("StkPrice1"), 10, 2);
    m_promoPrice = lineEdit(QStringLiteral("StkSpec1"), 10, 2);
    single->addRow(QStringLiteral("Retail Price"), m_price);
    single->addRow(QStringLiteral("Promo Price"), m_promoPrice);
    form->addRow(m_single);
    form->addRow(buildMatrix());
    return tab;
}

// The "Retail Price Matrix": "QTY From" follows the "QTY To" of the row above and is not written.
QWidget* EditStockPage::buildMatrix()
{
    m_matrix = new QWidget(this);
    auto* grid = new QGridLayout(m_matrix);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Retail Price Matrix"), m_matrix), 0, 0, 1, 5);
    const QStringList heads{QStringLiteral("QTY From"), QStringLiteral("QTY To"),
                            QStringLiteral("Retail (ea)"), QStringLiteral("Promo Price (ea)")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], m_matrix), 1, c + 1);
    for (int r = 0; r < 3; ++r) {
        const QString n = QString::number(r + 1);
        grid->addWidget(new QLabel(n, m_matrix), r + 2, 0);
        // Not bound; updateMatrixFrom writes it.
        m_from[r] = new QLineEdit(m_matrix);
        m_from[r]->setReadOnly(true);
        m_from[r]->setFocusPolicy(Qt::NoFocus);
        // Rows 1 and 2 edit StkT1 and StkT2. Row 3's "QTY To" is an unbound read-only edit that
        // updateMatrixFrom fills from StkT3.
        m_to[r] = r < 2 ? lineEdit(QStringLiteral("StkT") + n, 6) : new QLineEdit(m_matrix);
        if (r == 2) {
            m_to[r]->setReadOnly(true);
            m_to[r]->setFocusPolicy(Qt::NoFocus);
        }
        m_matrixPrice[r] = lineEdit(QStringLiteral("StkPrice") + n, 10, 2);
        // Not kept in a member; only the binder reaches these edits.
        QLineEdit* promo = lineEdit(QStringLiteral("StkSpec") + n, 10, 2);
        grid->addWidget(m_from[r], r + 2, 1);
        grid->addWidget(m_to[r], r + 2, 2);
        grid->addWidget(m_matrixPrice[r], r + 2, 3);
        grid->addWidget(promo, r + 2, 4);
        // textEdited fires only on typing, so updateMatrixFrom's own setText calls do not start it
        // again.
        if (r < 2)
            connect(m_to[r], &QLineEdit::textEdited, this, &EditStockPage::updateMatrixFrom);
    }
    // Both layouts edit level 1: what is typed in one shows in the other.
    connect(m_matrixPrice[0], &QLineEdit::textEdited, m_price, &QLineEdit::setText);
    // setText does not emit textEdited, so the two edits do not echo each other back and forth.
    connect(m_price, &QLineEdit::textEdited, m_matrixPrice[0], &QLineEdit::setText);
    return m_matrix;
}

void EditStockPage::updateMatrixFrom()
{
    Dataset& q = m_editor.item();
    // Blank when the item has no such field.
    auto text = [&q](const QString& f) { return q.hasField(f) ? Values::toString(q.value(f)) : QString(); };
    m_from[0]->setText(text(QStringLiteral("StkF1")));
    for (int r = 1; r < 3; ++r) {
        bool ok = false;
        // For example, a row 1 "QTY To" of 10 gives a row 2 "QTY From" of 11. An empty or
        // non-numeric value above leaves it blank.
        const int above = m_to[r - 1]->text().toInt(&ok);
        m_from[r]->setText(ok ? QString::number(above + 1) : QString());
    }
    // Row 3's "QTY To" is not bound, so it is read from the item each time.
    m_to[2]->setText(text(QStringLiteral("StkT3")));
}

QWidget* EditStockPage::buildInstructionsTab()
{
    auto* tab = new QWidget(this);
    auto* row = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available Modifiers"), tab));
    m_available = new kit::DataGrid(tab);
    m_available->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Dragging a modifier group from this grid onto the selected list links it.
    m_available->setDataset(&m_editor.instructions().available(),
                            {{QStringLiteral("ModName"), QStringLiteral("Modifier Group")}});
    m_available->setDragSource(true);
    left->addWidget(m_available);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selected Modifier List"), tab));
    m_selected = new kit::DataGrid(tab);
    m_selected->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_selected->setDataset(&m_editor.instructions().links(),
                           {{QStringLiteral("PopModifiers"), QStringLiteral("Instructions for Item")}});
    m_selected->addDeleteColumn();
    m_selected->acceptDropsFrom(m_available);
    right->addWidget(m_selected);
    row->addLayout(left);
    row->addLayout(right);
    connect(m_selected, &kit::DataGrid::recordDropped, this, [this] {
        // The link is made with the item's StkCode as it stands in the item dataset at drop time.
        m_editor.instructions().linkCurrent(m_editor.item().field(QStringLiteral("StkCode")).asString());
    });
    connect(m_selected, &kit::DataGrid::deleteRequested, this,
            [this](int row) { m_editor.instructions().unlink(row); });
    return tab;
}

QWidget* EditStockPage::buildRecipeTab()
{
    auto* tab = new QWidget(this);
    auto* col = new QVBoxLayout(tab);
    m_recipe = new kit::DataGrid(tab);
    m_recipe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Read-only; the quantity and cost columns go through money and are right-aligned.
    m_recipe->setDataset(&m_editor.recipeLines(),
                         {{QStringLiteral("RMRawItem"), QStringLiteral("Code")},
                          {QStringLiteral("RMRawDesc"), QStringLiteral("Description")},
                          {QStringLiteral("RMQty"), QStringLiteral("Qty Req"), false, money, kRight},
                          {QStringLiteral("RMCost"), QStringLiteral("Cost Price"), false, money, kRight}});
    m_recipeTotal = new QLabel(tab);
    m_recipeTotal->setAlignment(kRight);
    col->addWidget(m_recipe, 1);
    col->addWidget(m_recipeTotal);
    return tab;
}

bool EditStockPage::startNew()
{
    // On refusal nothing is filled and the previous key stays.
    if (!m_editor.newItem())
        return false;
    // Null while adding, so returning to the list names no item.
    m_editedKey.clear();
    fillEditor(true);
    return true;
}

bool EditStockPage::startEdit()
{
    // The edit right goes to the editor; the key kept is the item's ID.
    if (!m_editor.editItem(m_ctx.run.canEdit()))
        return false;
    m_editedKey = m_editor.item().value(QStringLiteral("ID"));
    fillEditor(false);
    return true;
}

// Fills the editor for the item now in the item query, with the price layout of the retail price mode.
void EditStockPage::fillEditor(bool adding)
{
    // Sections beyond the names given get an empty caption.
    const QStringList names = m_items.printSectionNames();
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections[i]->setText(names.value(i));
    {
        // The box's signals are blocked while its list is replaced, so clearing it emits no index
        // change; the binder's load below then sets it from the item.
        const QSignalBlocker block(m_dept);
        m_dept->clear();
        m_dept->addItems(m_editor.departments());
    }
    // Mode 1 shows the matrix; any other value shows the single price.
    showPriceLayout(m_ctx.run.retailPriceMode == 1);
    m_binder->load();
    Dataset& q = m_editor.item();
    m_lpDate->setText(q.field(QStringLiteral("StkLPDate")).asDate().toString(QStringLiteral("dd/MM/yyyy")));
    updateMatrixFrom();
    // Code and current level can be changed only while adding.
    m_code->setEnabled(adding);
    m_level->setEnabled(adding);
    m_mode->setEnabled(!m_editor.modeLocked());
    // For example, a total of 12.5 shows "Total: 12.50".
    m_recipeTotal->setText(QStringLiteral("Total: %1").arg(m_editor.recipeCostTotal(), 0, 'f', 2));
    // Starts on the first tab; applyFocus may then switch to the tab of a refused field.
    m_tabs->setCurrentIndex(StockEditor::ItemTab);
    applyFocus();
}

// Both layouts edit level 1: the one shown carries the column's name, so that a
// refused save focuses it.
void EditStockPage::showPriceLayout(bool matrix)
{
    m_matrix->setVisible(matrix);
    m_single->setVisible(!matrix);
    const QString price = QStringLiteral("StkPrice1");
    // For example, in matrix mode m_price has no name and the matrix's level 1 edit is StkPrice1.
    m_price->setObjectName(matrix ? QString() : price);
    m_matrixPrice[0]->setObjectName(matrix ? price : QString());
}

void EditStockPage::leave()
{
    Dataset& q = m_editor.item();
    // Only an item still in edit is cancelled; nothing is written.
    if (q.isEditing())
        q.cancel();
}

void EditStockPage::applyFocus()
{
    // Showing the price tab by hand puts the cursor on "Reorder Level"; here the refusal decides.
    const QSignalBlocker block(m_tabs);
    // Blocked tab signals keep the price tab's "Reorder Level" focus from overriding the focus
    // target.
    kit::focusRefusal(m_editor.focus(), this, m_tabs);
}

void EditStockPage::saveClicked()
{
    if (!m_editor.save()) {
        applyFocus();
        return;
    }
    // After a new item is saved the editor stays open and is filled again for the next one.
    if (m_editor.isAdding())
        fillEditor(true); // the next new item
    else
        backToList();
}

void EditStockPage::exitClicked()
{
    if (!m_editor.exitEditor()) {
        applyFocus();
        return;
    }
    backToList();
}

void EditStockPage::backToList()
{
    // Cleared before the list is shown.
    m_editor.clearSaveFailed();
    // The list is asked to stay on m_editedKey, which is null after adding.
    Q_EMIT pageRequested({QStringLiteral("Stock"), {}, m_editedKey});
}

bool EditStockPage::openFor(const PageRequest& request)
{
    if (request.action == kNew)
        return startNew();
    if (request.action == kEdit)
        return startEdit();
    // Any other action is refused and the editor is not opened.
    return false;
}

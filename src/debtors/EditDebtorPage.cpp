/*
 * Builds the debtor form over a DebtorEditor, which holds the debtor being added or edited, its
 * history and the focus to show after a refused save. The line edits on the General tab are bound
 * by column through a FieldBinder, while the credit limit mode combo is kept in step by hand.
 * startNew or startEdit asks the editor to begin and then calls fill() to load every widget. Save
 * hands the values to the editor and either shows its refusal or moves on, and Exit or leave()
 * drop the edit. The two history tabs show the editor's invoice and payment datasets for the
 * chosen period.
 */
#include "debtors/EditDebtorPage.h"

#include "data/TDM.h"
#include "data/Values.h"
#include "debtors/DebtorWidgets.h"
#include "debtors/SharedDebtors.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/EnterNavigator.h"
#include "ui/kit/FieldBinder.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/Refusal.h"
#include "ui/RunValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Right alignment for the money columns in both history grids.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// The binder takes the address of the editor's debtor, so this relies on m_editor being declared,
// and therefore constructed, before m_binder.
EditDebtorPage::EditDebtorPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_editor(ctx.dm, ctx.shared<SharedDebtors>(), ctx.notifier),
      m_binder(new kit::FieldBinder(&m_editor.debtor(), this))
{
    setObjectName(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Client/Debtor Details"),
                                       QStringLiteral("Maintain client/debtor information"), this));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildGeneral(), QStringLiteral("General"));
    m_tabs->addTab(buildInvoices(), QStringLiteral("Invoice History"));
    m_tabs->addTab(buildPayments(), QStringLiteral("Payment History"));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(saveExitRow(this, &m_save, &m_exit));
    // Enter navigation goes only on the General tab's inputs; the history tabs hold grids and
    // period editors.
    kit::EnterNavigator::install(m_tabs->widget(DebtorEditor::GeneralTab));
    connect(m_save, &QPushButton::clicked, this, &EditDebtorPage::saveClicked);
    // Exit drops the edit in the editor before leaving, so nothing unsaved is kept.
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_editor.exitEditor();
        backToList();
    });
}

// Every bound edit is made here. Its object name is its column, it is bound with the given
// decimals (-1 by default), and it joins m_fields so that field() can find it.
QLineEdit* EditDebtorPage::lineEdit(const QString& column, int maxLength, int decimals)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(column); // what a refused save names to focus
    e->setMaxLength(maxLength);
    m_binder->bind(e, column, decimals);
    m_fields << e;
    return e;
}

// A linear search over the edits made by lineEdit. The mode combo is not among them, so
// "DbtLimMode" and any unknown column give nullptr.
QLineEdit* EditDebtorPage::field(const QString& column) const
{
    for (QLineEdit* e : m_fields)
        if (e->objectName() == column)
            return e;
    return nullptr;
}

// Two columns, so that the whole form and its buttons fit a 768-pixel screen.
QWidget* EditDebtorPage::buildGeneral()
{
    auto* tab = new QWidget(this);
    auto* columns = new QHBoxLayout(tab);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Account No"), lineEdit(QStringLiteral("DbtAcc"), 15));
    left->addRow(QStringLiteral("Name"), lineEdit(QStringLiteral("DbtCompany"), 30));
    left->addRow(QStringLiteral("Address"), lineEdit(QStringLiteral("DbtAdd1"), 30));
    // The second and third address lines and the postal code sit under "Address" because they have
    // no caption of their own.
    left->addRow(QString(), lineEdit(QStringLiteral("DbtAdd2"), 30));
    left->addRow(QString(), lineEdit(QStringLiteral("DbtAdd3"), 30));
    left->addRow(QString(), lineEdit(QStringLiteral("DbtPAdd"), 4));
    left->addRow(QStringLiteral("Telephone"), lineEdit(QStringLiteral("DbtTel"), 10));
    left->addRow(QStringLiteral("Mobile"), lineEdit(QStringLiteral("DbtMobile"), 10));
    left->addRow(QStringLiteral("Fax"), lineEdit(QStringLiteral("DbtFax"), 10));
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Contact Person"), lineEdit(QStringLiteral("DbtCntact"), 20));
    right->addRow(QStringLiteral("e-mail address"), lineEdit(QStringLiteral("DbtEmail"), 50));
    buildAccountTerms(right);
    columns->addLayout(left, 1);
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    return tab;
}

// Discount, credit limit and its mode, and the balance the tills keep (shown only).
void EditDebtorPage::buildAccountTerms(QFormLayout* form)
{
    auto* discount = new QHBoxLayout;
    // Six characters fit the largest discount, "100.00".
    QLineEdit* disc = lineEdit(QStringLiteral("DbtDisc"), 6, 2);
    auto* percent = new QDoubleValidator(0, 100, 2, disc);
    // StandardNotation stops an exponent form such as "1e2" from being accepted.
    percent->setNotation(QDoubleValidator::StandardNotation);
    disc->setValidator(percent);
    discount->addWidget(disc);
    discount->addWidget(new QLabel(QStringLiteral("%"), this));
    discount->addStretch(1);
    form->addRow(QStringLiteral("Default Discount"), discount);
    // Eleven characters match the validator's top value, "99999999.99".
    QLineEdit* limit = lineEdit(QStringLiteral("DbtCrLim"), 11, 2);
    auto* money = new QDoubleValidator(0, 99999999.99, 2, limit);
    money->setNotation(QDoubleValidator::StandardNotation);
    limit->setValidator(money);
    form->addRow(QStringLiteral("Credit Limit"), limit);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("DbtLimMode"));
    m_mode->addItems({QStringLiteral("Warn"), QStringLiteral("Block")});
    // The item order is the index handed to setLimitMode, so Warn is 0 and Block is 1.
    connect(m_mode, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_editor.setLimitMode(DebtorEditor::LimitMode(i)); });
    form->addRow(QStringLiteral("Credit Limit Mode"), m_mode);
    QLineEdit* balance = lineEdit(QStringLiteral("DbtBalance"), 12, 2);
    // The balance is for display only: it is read-only and cannot take focus, so tabbing and
    // typing pass over it.
    balance->setReadOnly(true);
    balance->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Balance"), balance);
}

QWidget* EditDebtorPage::buildInvoices()
{
    auto* tab = new QWidget(this);
    auto* col = new QVBoxLayout(tab);
    auto* period = new QHBoxLayout;
    m_from = periodEdit(QStringLiteral("From"), tab);
    m_to = periodEdit(QStringLiteral("To"), tab);
    auto* refresh = kit::touchButton(QStringLiteral("Refresh"), tab);
    m_print = kit::touchButton(QStringLiteral("Print"), tab, QStringLiteral("Print results"));
    period->addWidget(new QLabel(QStringLiteral("From"), tab));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("To"), tab));
    period->addWidget(m_to);
    period->addWidget(refresh);
    period->addWidget(m_print);
    period->addStretch(1);
    col->addLayout(period);
    m_invoices = kit::listGrid(QStringLiteral("grdInvoices"), tab);
    // Date as dd/MM/yyyy, invoice number and time as stored, and amount and VAT as money aligned
    // right.
    m_invoices->setDataset(
        &m_editor.history().invoices(),
        {{QStringLiteral("InvDate"), QStringLiteral("Date"), false, debtorDate},
         {QStringLiteral("InvNo"), QStringLiteral("Invoice No")},
         {QStringLiteral("InvTime"), QStringLiteral("Time")},
         {QStringLiteral("InvTotal"), QStringLiteral("Amount"), false, debtorMoney, kRight},
         {QStringLiteral("InvVATAmt"), QStringLiteral("VAT"), false, debtorMoney, kRight}});
    col->addWidget(m_invoices, 1);
    connect(refresh, &QPushButton::clicked, this, &EditDebtorPage::refreshClicked);
    connect(m_print, &QPushButton::clicked, this, &EditDebtorPage::printClicked);
    return tab;
}

QWidget* EditDebtorPage::buildPayments()
{
    auto* tab = new QWidget(this);
    auto* col = new QVBoxLayout(tab);
    m_payments = kit::listGrid(QStringLiteral("grdPayments"), tab);
    m_payments->setDataset(
        &m_editor.history().payments(),
        {{QStringLiteral("DbtHistDate"), QStringLiteral("Date"), false,
          [](const QVariant& v) {
              // Payments carry a time, so the date column shows hours and minutes as well.
              return Values::toDateTime(v).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
          }},
         {QStringLiteral("DbtHistInvNo"), QStringLiteral("Invoice No")},
         {QStringLiteral("DbtHistAmount"), QStringLiteral("Amount"), false, debtorMoney, kRight},
         {QStringLiteral("DbtReceipt"), QStringLiteral("Receipt No")}});
    // The widths follow the column order: date, invoice number, amount, receipt number.
    m_payments->setColumnWidths({150, 110, 120, 110});
    col->addWidget(m_payments, 1);
    return tab;
}

bool EditDebtorPage::startNew()
{
    // When the editor does not start a new debtor, the page is not filled and the caller gets
    // false.
    if (!m_editor.newDebtor())
        return false;
    fill();
    return true;
}

bool EditDebtorPage::startEdit()
{
    // Today's date goes to the editor along with the edit; fill() then shows the period the
    // history holds.
    if (!m_editor.editDebtor(QDate::currentDate()))
        return false;
    fill();
    return true;
}

// Shows the debtor now in the list's row: a new one with "Account No" open
// and no history, an edited one with its history for the period.
void EditDebtorPage::fill()
{
    const bool adding = m_editor.isAdding();
    m_binder->load();
    {
        // Blocking the combo's signals stops the index set here from calling setLimitMode back
        // with the value just read.
        const QSignalBlocker block(m_mode);
        m_mode->setCurrentIndex(int(m_editor.limitMode()));
    }
    // The account can be typed only for a new debtor; an edited debtor keeps its account, and
    // DebtorRules checks the account only when adding.
    field(QStringLiteral("DbtAcc"))->setEnabled(adding);
    // A new debtor has no history yet, so both history tabs are disabled.
    m_tabs->setTabEnabled(DebtorEditor::InvoiceTab, !adding);
    m_tabs->setTabEnabled(DebtorEditor::PaymentTab, !adding);
    if (!adding) {
        m_from->setDate(m_editor.history().from());
        m_to->setDate(m_editor.history().to());
    }
    // The form always opens on General, then shows any refusal the editor holds.
    m_tabs->setCurrentIndex(DebtorEditor::GeneralTab);
    applyFocus();
}

void EditDebtorPage::applyFocus()
{
    const DebtorEditor::Focus& f = m_editor.focus();
    // Passes the editor's message, field and tab to kit::focusRefusal; the fields are named by
    // column, which is how the right field is found.
    kit::focusRefusal({f.message, f.field, f.tab}, this, m_tabs);
}

void EditDebtorPage::refreshClicked()
{
    m_editor.refreshHistory(m_from->date(), m_to->date());
}

// "Print results": the statement of account for the period shown.
void EditDebtorPage::printClicked()
{
    // The history is read again first, so the statement and the grids cover the same dates.
    refreshClicked();
    const ReportEntry* entry = ReportCatalog::find(QStringLiteral("debtor-statement"));
    // Nothing is printed without the "debtor-statement" report, or while adding, since a new
    // debtor has no account history.
    if (!entry || m_editor.isAdding())
        return;
    ReportRequest request;
    request.account = m_editor.history().account();
    // The range and the filter both take the bounds of the period.
    request.sel.RangeFrom = request.sel.FilterFrom = m_from->date();
    request.sel.RangeTo = request.sel.FilterTo = m_to->date();
    printReport(*entry, request, m_ctx, this);
}

void EditDebtorPage::saveClicked()
{
    // On a refused save the page stays open and focus goes to the field that was refused.
    if (!m_editor.save()) {
        applyFocus();
        return;
    }
    // isAdding still holds after a successful add, so the form is filled again for the next debtor
    // instead of closing.
    if (m_editor.isAdding())
        fill(); // the next new debtor
    else
        backToList();
}

void EditDebtorPage::backToList()
{
    // Asks for the "Debtors" page with no action.
    Q_EMIT pageRequested({QStringLiteral("Debtors"), {}, {}});
}

void EditDebtorPage::leave()
{
    // Only an edit in progress is dropped; with nothing open there is nothing to end.
    if (m_editor.isEditing())
        m_editor.exitEditor();
}

bool EditDebtorPage::openFor(const PageRequest& request)
{
    // Any action other than kNew or kEdit opens nothing and returns false.
    if (request.action == kNew)
        return startNew();
    if (request.action == kEdit)
        return startEdit();
    return false;
}

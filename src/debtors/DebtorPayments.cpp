/*
 * Holds one payment run: the chosen debtor or all debtors, the unpaid invoices found for that
 * choice, and an amount tendered against each. choose reads the debtor's account and address, then
 * loads the invoices through listStatement and readInvoices. setTender stores amounts rounded to
 * whole cents. save asks first, then recordRun writes the run in one transaction. It raises
 * System.ReceiptNo by the number of tendered lines, gives those lines consecutive receipt numbers,
 * inserts one DbtHistory row per line and adds each amount to the invoice's InvPaid.
 */
#include "debtors/DebtorPayments.h"

#include "data/Database.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

#include <cmath>

namespace {
qint64 cents(double v)
{
    // Rounds to the nearest cent: 10.006 gives 1001, and 0.004 gives 0, so such a tender counts as
    // none.
    return std::llround(v * 100.0);
}
} // namespace

DebtorPayments::DebtorPayments(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

QStringList DebtorPayments::debtorChoices() const
{
    // The all-debtors entry always comes first, then the debtors' names in DbtID order.
    QStringList names{kAllDebtors};
    Database::Rows r =
        m_dm.DBConnect().select(QStringLiteral("select DbtCompany from Debtors order by DbtID"));
    while (r.next())
        names << Values::toString(r.value(0));
    return names;
}

void DebtorPayments::clear()
{
    m_chosen.clear();
    m_account = kNoAccount;
    m_address = {QString(), QString(), QString()};
    m_invoices.clear();
}

bool DebtorPayments::choose(const QString& choice)
{
    clear();
    // An empty choice, such as a blank box, leaves the run cleared and shows no message.
    if (choice.isEmpty())
        return false;
    QString account;
    if (choice != kAllDebtors) {
        // The debtor is found by company name; when two share a name, the first row the query
        // returns is used.
        Database::Rows r = m_dm.DBConnect().select(
            QStringLiteral("select DbtAcc, DbtAdd1, DbtAdd2, DbtAdd3 from Debtors where DbtCompany = :name"),
            {{QStringLiteral("name"), choice}});
        // A name with no debtor row gets the same message as a debtor with no unpaid invoices.
        if (!r.next()) {
            m_notifier.infoCloses(QStringLiteral("No unpaid invoices found"));
            return false;
        }
        account = Values::toString(r.value(0));
        m_address = {Values::toString(r.value(1)), Values::toString(r.value(2)),
                     Values::toString(r.value(3))};
    }
    // For all debtors the account is empty, so the invoice list has no account filter.
    readInvoices(account);
    if (m_invoices.isEmpty()) {
        clear();
        m_notifier.infoCloses(QStringLiteral("No unpaid invoices found"));
        return false;
    }
    m_chosen = choice;
    // For all debtors m_account keeps kNoAccount.
    if (!account.isEmpty())
        m_account = account;
    return true;
}

// Invoices of "CASH" are never offered, nor those whose InvPaid or InvDebtor
// is null (the comparisons are never true for them).
std::pair<QString, Params> DebtorPayments::listStatement(const QString& account)
{
    // The name comes from a subquery that takes the lowest DbtID among the debtors with the
    // invoice's account.
    QString sql = QStringLiteral(
        "select H.InvNo, H.InvDate, H.InvDebtor, H.InvTotal, H.InvPaid, "
        "(select D.DbtCompany from Debtors D where D.DbtAcc = H.InvDebtor order by D.DbtID limit 1) "
        "from InvHead H where (H.InvTotal - H.InvPaid <> 0) and (H.InvDebtor <> :cash)");
    Params p{{QStringLiteral("cash"), QStringLiteral("CASH")}};
    // Only with an account is the list narrowed to that debtor's invoices.
    if (!account.isEmpty()) {
        sql += QStringLiteral(" and (H.InvDebtor = :acc)");
        p.insert(QStringLiteral("acc"), account);
    }
    // Oldest invoices come first, and invoice number breaks ties within a day.
    sql += QStringLiteral(" order by H.InvDate, H.InvNo");
    return {sql, p};
}

void DebtorPayments::readInvoices(const QString& account)
{
    // Read through the engine's own interface: the list scans every invoice of the shop.
    const auto [sql, params] = listStatement(account);
    // The whole result is fetched at once and read by row and column index.
    const std::unique_ptr<ResultTable> rows = m_dm.DBConnect().fetchAll(sql, params);
    m_invoices.reserve(rows->rowCount());
    for (int r = 0; r < rows->rowCount(); ++r)
        m_invoices.append({Values::toInt(rows->value(r, 0)), Values::toDate(rows->value(r, 1)),
                           Values::toString(rows->value(r, 2)), Values::toString(rows->value(r, 5)),
                           Values::toDouble(rows->value(r, 3)), Values::toDouble(rows->value(r, 4)), 0.0});
}

void DebtorPayments::setTender(int row, double amount)
{
    // A row outside the list is ignored.
    if (row >= 0 && row < m_invoices.size())
        m_invoices[row].tendered = double(cents(amount)) / 100.0;
}

int DebtorPayments::tenderCount() const
{
    // Any non-zero amount counts, negative ones too.
    return int(std::count_if(m_invoices.begin(), m_invoices.end(),
                             [](const OpenInvoice& i) { return cents(i.tendered) != 0; }));
}

void DebtorPayments::save()
{
    // With no invoices loaded, nothing is asked and nothing is written.
    if (!hasList())
        return;
    if (m_notifier.ask(
            QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"))) {
        recordRun(m_dm.DBConnect(), m_invoices, QDateTime::currentDateTime());
        m_notifier.infoCloses(QStringLiteral("Invoice payments updated"));
    }
    // The run is cleared whether or not the user confirmed, so a declined save drops the tenders.
    clear();
}

int DebtorPayments::recordRun(Database& db, const QList<OpenInvoice>& lines, const QDateTime& at)
{
    QList<const OpenInvoice*> tendered;
    for (const OpenInvoice& i : lines)
        if (cents(i.tendered) != 0)
            tendered << &i;
    // -1 means nothing was tendered and nothing was written.
    if (tendered.isEmpty())
        return -1;
    // A failure rolls the whole run back, so its statements need no savepoint each.
    db.setStatementSavepoints(false);
    // The destructor turns statement savepoints back on however the function is left, including by
    // an exception.
    struct Restore {
        Database& db;
        ~Restore() { db.setStatementSavepoints(true); }
    } restore{db};
    Transaction tx(db);
    // Writing the counter first takes the lock on the System row (the write
    // lock on SQLite) until the commit: a run saved at the same moment on
    // another workstation waits here and takes the numbers after these.
    const int count = int(tendered.size());
    // coalesce counts a null counter as 0. With ReceiptNo at 100 and three tendered lines, it
    // becomes 103.
    db.exec(QStringLiteral("update System set ReceiptNo = coalesce(ReceiptNo, 0) + :n"),
            {{QStringLiteral("n"), count}});
    const QVariant next = db.scalar(QStringLiteral("select ReceiptNo from System limit 1"));
    // With no System row the update changed nothing and the select gives null, so the run stops
    // here.
    if (next.isNull())
        throw DbError(QStringLiteral("The System row is missing"));
    // Continuing the example, 103 - 3 gives 100, so the three lines get receipts 100, 101 and 102.
    const int first = Values::toInt(next) - count;
    int receipt = first;
    for (const OpenInvoice* i : tendered) {
        // The amount written is the cent-rounded tender, the same figure in both tables.
        const double amount = double(cents(i->tendered)) / 100.0;
        db.exec(
            QStringLiteral("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistName, DbtHistAmount, "
                           "DbtHistInvNo, DbtReceipt) values (:at, :acc, :name, :amount, :inv, :receipt)"),
            {{QStringLiteral("at"), at},
             {QStringLiteral("acc"), i->account},
             {QStringLiteral("name"), i->name.left(30)},
             {QStringLiteral("amount"), amount},
             {QStringLiteral("inv"), QString::number(i->invNo)},
             {QStringLiteral("receipt"), receipt++}});
        // The invoice is matched on both its number and its debtor's account.
        db.exec(QStringLiteral("update InvHead set InvPaid = InvPaid + :amount where InvNo = :inv and "
                               "InvDebtor = :acc"),
                {{QStringLiteral("amount"), amount},
                 {QStringLiteral("inv"), i->invNo},
                 {QStringLiteral("acc"), i->account}});
    }
    tx.commit();
    // The caller gets the first receipt number of the run.
    return first;
}

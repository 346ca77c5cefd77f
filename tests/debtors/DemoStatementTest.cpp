// The statement of account on the demo shop, checked against figures
// computed here from the raw invoice and payment rows.
#include "data/Values.h"
#include "debtors/DebtorPayments.h"
#include "reports/DebtorReports.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"
#include "support/CliRun.h"
#include "support/DemoShopTest.h"

#include <algorithm>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One statement line: an invoice adds a debit, a payment adds a credit.
struct Entry {
    QDateTime at;
    int seq = 0; // invoices before payments on the same day and time
    // Invoice or receipt number, the last tiebreak after time and seq.
    int sortNo = 0;
    double debit = 0, credit = 0;
};

// What the statement must show, from the raw rows.
struct Expected {
    double opening = 0;
    // The opening balance first, then the balance after each entry, matching the report's detail
    // lines.
    QList<double> running;
    double debits = 0, credits = 0, closing = 0;
    // Outstanding amounts by age: current, 30, 60, and 90 days or more.
    double ageing[4] = {};
};

class DemoStatementTest : public DemoShopTest {
protected:
    // The debtor with the most account sales in the demo week.
    QString busiestDebtor()
    {
        // Ties on count go to the lowest account. Returns empty when the shop has no account
        // sales.
        return Values::toString(
            db().scalar("select InvDebtor from InvHead where InvDebtor <> 'CASH' group by InvDebtor "
                        "order by count(*) desc, InvDebtor limit 1"));
    }

    Expected expected(const QString& acc, const QDate& from, const QDate& to)
    {
        // end is midnight after the last day, so a payment at 16:30 on the period's last day falls
        // inside.
        const QDateTime start(from, QTime(0, 0)), end(to.addDays(1), QTime(0, 0));
        QList<Entry> entries;
        QHash<QString, double> paidBy; // invoice number -> paid by the end
        Expected e;
        // Payments are read before invoices so that paidBy is complete when invoices are aged.
        Database::Rows pays =
            db().select("select DbtHistDate, DbtHistAmount, DbtHistInvNo, DbtReceipt from DbtHistory "
                        "where DbtHistAccNo = :a",
                        {{"a", acc}});
        while (pays.next()) {
            const QDateTime at = Values::toDateTime(pays.value(0));
            const double amount = Values::toDouble(pays.value(1));
            // Payments before the period lower the opening balance, and invoices before it raise
            // it.
            if (at < start)
                e.opening -= amount;
            else if (at < end)
                entries.append({at, 2, Values::toInt(pays.value(3)), 0, amount});
            // Counts every payment up to the period end, including those before its start, against
            // its invoice number as text.
            if (at < end)
                paidBy[Values::toString(pays.value(2))] += amount;
        }
        Database::Rows inv =
            db().select("select InvDate, InvTotal, InvNo from InvHead where InvDebtor = :a", {{"a", acc}});
        while (inv.next()) {
            const QDate date = Values::toDate(inv.value(0));
            const double total = Values::toDouble(inv.value(1));
            const int no = Values::toInt(inv.value(2));
            if (date < from)
                e.opening += total;
            else if (date <= to)
                entries.append({QDateTime(date, QTime(0, 0)), 1, no, total, 0});
            if (date <= to) {
                // Invoices before the period are aged too. For example, an invoice of 6 May on a
                // period ending 10 June is 35 days old, 35 / 30 = 1, so it goes in the 30 days
                // bucket. The bucket index is capped at 3.
                const qint64 age = date.daysTo(to);
                e.ageing[std::min<qint64>(age / 30, 3)] += total - paidBy.value(QString::number(no));
            }
        }
        // Invoices sit at midnight of their date. At equal times, seq puts an invoice (1) before a
        // payment (2), and sortNo breaks any remaining tie.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.at, a.seq, a.sortNo) < std::tie(b.at, b.seq, b.sortNo);
        });
        double balance = e.opening;
        e.running << balance;
        for (const Entry& x : entries) {
            balance += x.debit - x.credit;
            e.running << balance;
            e.debits += x.debit;
            e.credits += x.credit;
        }
        e.closing = balance;
        return e;
    }

    ReportResult run(const QString& acc, const QDate& from, const QDate& to)
    {
        ReportRequest r;
        r.account = acc;
        r.sel.RangeFrom = from;
        r.sel.RangeTo = to;
        return ReportData::fetch(DebtorReports::statement(r), db());
    }

    // Payments recorded as the payment page records them.
    void pay(const QString& acc, int invNo, double amount, const QDateTime& at)
    {
        DebtorPayments::recordRun(db(), {{invNo, {}, acc, "DEMO", 0, 0, amount}}, at);
    }
};

TEST_P(DemoStatementTest, OpeningRunningClosingAndAgeingMatchTheRawRows)
{
    const QString acc = busiestDebtor();
    ASSERT_FALSE(acc.isEmpty());
    // A few more account sales of the week, as the tills would write them.
    const int last = count("select max(InvNo) from InvHead");
    const std::pair<QDate, double> sales[] = {
        {QDate(2024, 5, 6), 240.5}, {QDate(2024, 5, 9), 99.95}, {QDate(2024, 5, 11), 310}};
    for (int i = 0; i < 3; ++i)
        VERIFY_SQL(
            db().exec("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill, "
                      "InvDebtor, InvPaid, InvTend) values (:no, :d, '13:05', :t, 0, 'TILL01', :a, 0, 0)",
                      {{"no", last + 1 + i}, {"d", sales[i].first}, {"t", sales[i].second}, {"a", acc}}));
    QList<int> invoices;
    Database::Rows r =
        db().select("select InvNo from InvHead where InvDebtor = :a order by InvNo", {{"a", acc}});
    while (r.next())
        invoices << r.value(0).toInt();
    // Indices 0 to 2 are paid below.
    ASSERT_GE(invoices.size(), 4);
    // Payments inside the demo week, one at 16:30 on a period's last day, and some after it.
    VERIFY_SQL(pay(acc, invoices[0], 50, QDateTime(QDate(2024, 5, 8), QTime(10, 15))));
    VERIFY_SQL(pay(acc, invoices[1], 35.5, QDateTime(QDate(2024, 5, 10), QTime(16, 30))));
    // These payments fall after some periods and inside others, so they move between the opening
    // balance, the entries and the paid-by-end amounts.
    VERIFY_SQL(pay(acc, invoices[0], 20, QDateTime(QDate(2024, 6, 20), QTime(9, 0))));
    VERIFY_SQL(pay(acc, invoices[2], 10, QDateTime(QDate(2024, 7, 1), QTime(12, 0))));

    const std::pair<QDate, QDate> periods[] = {
        {QDate(2024, 5, 8), QDate(2024, 5, 10)}, // opening from the first days; the 16:30 payment is in
        {QDate(2024, 5, 1), QDate(2024, 6, 10)}, // the week splits into current and 30 days
        {QDate(2024, 5, 11), QDate(2024, 8, 8)}, // 60 and 90 days
        {QDate(2024, 6, 1), QDate(2024, 12, 31)},
        {QDate(2023, 1, 1), QDate(2023, 1, 31)}, // before any sale: nothing owed
    };
    for (const auto& [from, to] : periods) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString() + " " + to.toString(Qt::ISODate).toStdString());
        const Expected e = expected(acc, from, to);
        ReportResult result;
        VERIFY_SQL(result = run(acc, from, to));
        // Column positions of balance, debit and credit in both detail and summary values.
        const int balance = 6, debit = 4, credit = 5;
        QList<double> running;
        for (const ReportLine& l : result.lines)
            if (l.kind == BandKind::Detail)
                running << Values::toDouble(l.values[balance]);
        ASSERT_EQ(running.size(), e.running.size());
        for (int i = 0; i < running.size(); ++i)
            EXPECT_NEAR(running[i], e.running[i], 0.005) << "line " << i;
        const ReportLine* summary = nullptr;
        QHash<QString, QString> block;
        // Summary lines with a block set form the ageing block, keyed by caption. The plain
        // summary line holds the totals.
        for (const ReportLine& l : result.lines)
            if (l.kind == BandKind::Summary && l.block)
                block[l.caption] = l.texts.value(0);
            else if (l.kind == BandKind::Summary)
                summary = &l;
        ASSERT_NE(summary, nullptr);
        EXPECT_NEAR(Values::toDouble(summary->values[balance]), e.closing, 0.005);
        EXPECT_NEAR(Values::toDouble(summary->values[debit]), e.debits, 0.005);
        EXPECT_NEAR(Values::toDouble(summary->values[credit]), e.credits, 0.005);
        // Compared as printed text, with the report's number mask.
        const QString mask = QStringLiteral("###,###,#0.00");
        EXPECT_EQ(block.value("Current"), formatNumber(mask, e.ageing[0]));
        EXPECT_EQ(block.value("30 days"), formatNumber(mask, e.ageing[1]));
        EXPECT_EQ(block.value("60 days"), formatNumber(mask, e.ageing[2]));
        EXPECT_EQ(block.value("90 days and over"), formatNumber(mask, e.ageing[3]));
        // Overdue is every bucket except current.
        EXPECT_EQ(block.value("Amount overdue"), formatNumber(mask, e.ageing[1] + e.ageing[2] + e.ageing[3]));
    }
}

TEST_P(DemoStatementTest, AnAccountWithoutDebtorOrEntriesPrintsNoLines)
{
    ReportResult result;
    VERIFY_SQL(result = run("NOSUCH", QDate(2024, 5, 1), QDate(2024, 5, 31)));
    // An unknown account prints no detail lines at all, not even an opening line.
    EXPECT_EQ(result.detailCount(), 0);
}

TEST_P(DemoStatementTest, TheToolWritesTheStatementAndWantsAnAccount)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("statement.pdf");
    const QString url = testDb->url().toString(true);
    const CliRun run = cli({"--db", url, "report", "debtor-statement", "--account", busiestDebtor(), "--from",
                            "2024-05-01", "--to", "2024-05-31", "--pdf", pdf});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the PDF signature is checked, not the content.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    const CliRun missing = cli({"--db", url, "report", "debtor-statement", "--from", "2024-05-01"});
    // Leaving out --account exits with code 2 and names the missing option.
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains("--account is required")) << missing.err.toStdString();
}

} // namespace

BRINVOLT_ENGINES(DemoStatementTest);

// The debtor list and one account's payments and invoices, as printed.
#include "reports/DebtorReports.h"
#include "DebtorFixture.h"

namespace {

class DebtorReportsTest : public DebtorTest {
protected:
    // Every run covers May 2024. The builder turns the request into a ReportDef, which is then
    // fetched against db().
    ReportResult run(ReportDef (*build)(const ReportRequest&), const QString& acc = {})
    {
        ReportRequest r;
        r.account = acc;
        r.sel.RangeFrom = QDate(2024, 5, 1);
        r.sel.RangeTo = QDate(2024, 5, 31);
        return ReportData::fetch(build(r), db());
    }
    static QList<QStringList> details(const ReportResult& result)
    {
        // Keeps the texts of Detail band lines only, dropping headers and summaries.
        QList<QStringList> out;
        for (const ReportLine& l : result.lines)
            if (l.kind == BandKind::Detail)
                out << l.texts;
        return out;
    }
    // Dereferences summary() without a check, so it is only used on reports that have a summary
    // line.
    static QStringList summary(const ReportResult& result) { return result.summary()->texts; }
};

TEST_P(DebtorReportsTest, DebtorListShowsModeAndCreditAvailable)
{
    const struct {
        const char* acc;
        QVariant mode;
        double limit, balance;
        QString shownMode, available;
    } cases[] = {
        {"D1", QString("1"), 1000, 1250, "Block", "-250.00"},
        {"D2", QString("0"), 500, 100, "Warn", "400.00"},
        {"D3", QString(""), 0, 0, "Warn", "0.00"},
        {"D4", QString("x"), 0, 0, "Warn", "0.00"},
        {"D5", QVariant(), 0, 0, "Warn", "0.00"},
    };
    for (const auto& c : cases)
        db().exec(
            "insert into Debtors (DbtAcc, DbtCompany, DbtLimMode, DbtCrLim, DbtBalance) values (:a, 'N', :m, "
            ":l, :b)",
            {{"a", c.acc}, {"m", c.mode}, {"l", c.limit}, {"b", c.balance}});
    const QList<QStringList> lines = details(run(DebtorReports::debtorList));
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].acc);
        // Detail lines are expected in insert order D1 to D5. Column 5 is the mode and column 7 is
        // the credit available.
        EXPECT_EQ(lines[i][0], cases[i].acc);
        EXPECT_EQ(lines[i][5], cases[i].shownMode);
        EXPECT_EQ(lines[i][7], cases[i].available);
    }
}

TEST_P(DebtorReportsTest, PaymentsAndInvoicesOfOneAccountIncludeTheLastDay)
{
    addDebtor("A1", "ALPHA");
    addInvoice(7, "A1", 200, 50, QDate(2024, 5, 31));
    addInvoice(6, "A1", 100, 100, QDate(2024, 5, 1));
    addInvoice(8, "A1", 300, 0, QDate(2024, 6, 1));  // after the period
    addInvoice(9, "B2", 400, 0, QDate(2024, 5, 10)); // another account
    // Payments on 31 May (at 16:30) count, while 1 June counts even at midnight. Inserting out of
    // order checks that the report sorts them.
    addPayment("A1", QDateTime(QDate(2024, 5, 31), QTime(16, 30)), 50, 7, 501);
    addPayment("A1", QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 100, 6, 500);
    addPayment("A1", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 10, 8, 502);

    const ReportResult pays = run(DebtorReports::debtorPayments, "A1");
    const QList<QStringList> p = details(pays);
    ASSERT_EQ(p.size(), 2);
    // Sorted by invoice 6 then 7, despite insert order. The amount total is 100 + 50 = 150.
    EXPECT_EQ(p[0], QStringList({"6", "01/05/2024", "100.00", "500"}));
    EXPECT_EQ(p[1], QStringList({"7", "31/05/2024", "50.00", "501"}));
    EXPECT_EQ(summary(pays)[2], "150.00");

    const ReportResult inv = run(DebtorReports::debtorInvoices, "A1");
    const QList<QStringList> i = details(inv);
    ASSERT_EQ(i.size(), 2);
    EXPECT_EQ(i[0][0], "6");
    EXPECT_EQ(i[1][0], "7");
    EXPECT_EQ(i[1][6], "150.00"); // balance: total less paid
    // Invoice totals are 100 + 200 = 300, and balances are 0 + 150 = 150.
    EXPECT_EQ(summary(inv)[4], "300.00");
    EXPECT_EQ(summary(inv)[6], "150.00");
    // One heading, with the debtor's name.
    int headings = 0;
    for (const ReportLine& l : inv.lines)
        if (l.kind == BandKind::GroupHeader) {
            ++headings;
            EXPECT_EQ(l.caption, "ALPHA");
        }
    EXPECT_EQ(headings, 1);
}

} // namespace

BRINVOLT_ENGINES(DebtorReportsTest);

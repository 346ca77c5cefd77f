// brinvolt-cli report petty-cash, petty-cash-voucher and consolidated-turnover.
#include "CashFixture.h"
#include "support/CliRun.h"

namespace {
// kDay is the trading day the cases centre on: the fixture writes two removals, an invoice and a
// GRV on it, and one removal and one invoice on the day before.
const QDate kDay(2024, 6, 5);

class CashCliTest : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Removal amounts behind the expected totals: 100.00 + 25.50 on kDay and 3.00 the day
        // before give 128.50 over both days, and the two Wages removals give 103.00.
        removal({at(kDay), "10:15", "Wages", 100.00, "T-002"});
        removal({at(kDay), "16:40", "Cleaning", 25.50, "T-003"});
        removal({at(kDay.addDays(-1)), "20:00", "Wages", 3.00, "T-000"});
        // Invoices of 60.60 on kDay and 15 the day before give the consolidated period total
        // 75.60; the only GRV, 150.05, falls on kDay.
        invoice(1, at(kDay), 60.60);
        invoice(2, at(kDay.addDays(-1)), 15);
        grv(QStringLiteral("G1"), at(kDay), 150.05);
    }

    CliRun report(const QStringList& args)
    {
        // Prepends the test database URL and the "report" command, so each case passes only the
        // report name and its options.
        return cli(QStringList{QStringLiteral("--db"), testDb->url().toString(), QStringLiteral("report")} +
                   args);
    }
};

TEST_P(CashCliTest, PrintsAsEveryReportDoes)
{
    struct Case {
        QStringList args;
        const char* lines; // what the tool says on stderr
        QStringList out;   // texts the CSV holds
    };
    // Options are given both as separate words and in the "--from=date" form. Each case pairs the
    // stderr summary with texts the CSV must contain; the Stationery case expects no lines and
    // checks no text.
    const Case cases[] = {
        {{"petty-cash", "--from", "2024-06-04", "--to", "2024-06-05"},
         "1 page, 3 lines",
         {"T-002", "128.50"}},
        {{"petty-cash", "--from=2024-06-04", "--to=2024-06-05", "--reason", "Wages"},
         "1 page, 2 lines",
         {"T-000", "103.00"}},
        {{"petty-cash", "--from=2024-06-05", "--to=2024-06-05", "--reason", "Stationery"},
         "1 page, 0 lines",
         {}},
        {{"petty-cash-voucher", "--track", "T-003"}, "1 page, 1 lines", {"Cleaning", "25.50"}},
        {{"consolidated-turnover", "--from", "2024-06-04", "--to", "2024-06-05"},
         "1 page, 2 lines",
         {"60.60", "150.05", "75.60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = report(c.args);
        // ASSERT ends the whole test at the first failing case, printing stderr to show why the
        // tool failed.
        ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
        EXPECT_EQ(r.err.trimmed(), c.lines);
        for (const QString& text : c.out)
            EXPECT_TRUE(r.out.contains(text)) << text.toStdString() << "\n" << r.out.toStdString();
    }
    // A period of kDay alone must leave out the removal made the day before.
    EXPECT_FALSE(report({"petty-cash", "--from=2024-06-05", "--to=2024-06-05"}).out.contains("T-000"));
}

TEST_P(CashCliTest, RefusesWhatTheDialogsRefuse)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"petty-cash-voucher"}, "--track is required"},
        {{"petty-cash-voucher", "--from", "2024-06-05", "--track", "T-003"},
         "--from is not an option of report petty-cash-voucher (see --help)"},
        {{"petty-cash", "--from", "2024-06-05", "--to", "2024-06-04"}, "Incorrect Date Sequence"},
        {{"consolidated-turnover", "--from", "2024-06-05", "--to", "2024-06-04"},
         "Invalid date range chosen FROM date cannot be greater that TO date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = report(c.args);
        EXPECT_EQ(r.code, CliExit::Usage);
        // Each refusal is printed as "brinvolt-cli: report <report name>: <message>", with the
        // report name taken from the first argument.
        EXPECT_EQ(
            r.err.trimmed().toStdString(),
            ("brinvolt-cli: report " + c.args.first() + ": " + QString::fromUtf8(c.says)).toStdString());
        // A refused run must write nothing to stdout.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

BRINVOLT_ENGINES(CashCliTest);
} // namespace

// export and import of items, departments, suppliers and debtors: round
// trips through CSV and workbooks, the refusals named by row, the dry run.
#include "data/Values.h"
#include "reports/SheetFile.h"
#include "SheetFixture.h"
#include "support/InjectFailure.h"

namespace {

class SheetImportTest : public SheetTest {
protected:
    // A file as read, written again as CSV or as a workbook (by the name).
    void rewrite(const SheetTable& t, const QString& path)
    {
        int width = 0;
        for (const SheetRow& r : t)
            width = qMax(width, int(r.cells.size()));
        SheetWriter w(path, QList<int>(width, 0));
        for (const SheetRow& r : t) {
            QVariantList cells;
            for (int c = 0; c < width; ++c)
                cells << r.cells.value(c);
            w.addRow(cells);
        }
        w.commit();
    }

    // Reads one column of the row with the given key as text; table and column names go into the
    // SQL text, only the key is bound.
    QString stored(const QString& table, const QString& keyColumn, const QString& key, const QString& column)
    {
        return Values::toString(db().scalar(
            QStringLiteral("select %1 from %2 where %3 = :k").arg(column, table, keyColumn), {{"k", key}}));
    }
};

// One case of exporting an entity, editing one cell of one row, adding a rekeyed copy of that row
// and importing the file back.
struct RoundTrip {
    const char* entity;
    const char* table;
    const char* keyColumn;
    const char* key;      // the row changed
    const char* caption;  // the cell changed
    const char* value;    // to this
    const char* column;   // which is stored here
    const char* expected; // as this
    const char* newKey;   // a copy of the row under this key is added
};

// Some values are stored in another form: a description is stored uppercased, Credit Limit Mode
// "Warn" is stored as "0", and new keys such as "bakery" are compared uppercased below. The
// department case writes FOOD over FOOD, so only the added copy is a change.
const RoundTrip kRoundTrips[] = {
    {"items", "Stock", "StkCode", "COKE", "Cost Price", "6.25", "StkCost", "6.25", "FANTA"},
    {"items", "Stock", "StkCode", "PIE", "Description", "Steak, \"Pepper\"\nPie", "StkDesc",
     "STEAK, \"PEPPER\"\nPIE", "PIE2"},
    {"departments", "Dept", "DeptName", "FOOD", "DEPARTMENT", "FOOD", "DeptName", "FOOD", "bakery"},
    {"suppliers", "Supplier", "SuppAcc", "FRESH01", "Company", "Fresh Farms Ltd", "SuppCompany",
     "Fresh Farms Ltd", "FRESH02"},
    {"debtors", "Debtors", "DbtAcc", "D100", "Credit Limit Mode", "Warn", "DbtLimMode", "0", "D200"},
    {"debtors", "Debtors", "DbtAcc", "D100", "Credit Limit", "750", "DbtCrLim", "750", "D200"},
};

TEST_P(SheetImportTest, ExportChangeAndImportBackInBothFormats)
{
    // Twelve runs, each case in CSV and in a workbook; each run starts from the fixture's rows
    // because its added copy is deleted at the end.
    for (const char* ext : {"csv", "xlsx"})
        for (const RoundTrip& c : kRoundTrips) {
            SCOPED_TRACE(std::string(c.entity) + " " + c.caption + " " + ext);
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.%3").arg(c.entity, QString(c.caption).left(4), ext));
            const CliRun out = onDb({"export", c.entity, QStringLiteral("--%1").arg(ext), path});
            ASSERT_EQ(out.code, CliExit::Done) << out.err.toStdString();
            SheetTable t = SheetFile::read(path);
            ASSERT_GE(t.size(), 2);
            const int col = int(t.first().cells.indexOf(c.caption));
            ASSERT_GE(col, 0) << "the header names the editor's caption";
            const int before = db().scalar(QStringLiteral("select count(*) from %1").arg(c.table)).toInt();
            // Row 0 is the header; the key matches without case. The copy is taken before the
            // edit, so it keeps the exported values under the new key and is appended as the last
            // row.
            for (qsizetype i = 1; i < t.size(); ++i)
                if (t[i].cells.first().compare(c.key, Qt::CaseInsensitive) == 0) {
                    SheetRow copy = t[i];
                    t[i].cells[col] = c.value;
                    copy.cells[0] = c.newKey;
                    // a new debtor's balance starts at 0: the tills keep it
                    if (const int balance = int(t.first().cells.indexOf("Balance")); balance >= 0)
                        copy.cells[balance] = "0.00";
                    t << copy;
                }
            rewrite(t, path);
            const CliRun in = onDb({"import", c.entity, path});
            ASSERT_EQ(in.code, CliExit::Done) << in.out.toStdString() << in.err.toStdString();
            const QString value = stored(c.table, c.keyColumn, c.key, c.column);
            bool number = false;
            const double expected = QString(c.expected).toDouble(&number);
            // Numbers compare as doubles, so "750" matches a stored 750.00; DbtLimMode is compared
            // as text although "0" parses as a number.
            if (number && c.column != QLatin1String("DbtLimMode"))
                EXPECT_EQ(value.toDouble(), expected);
            else
                EXPECT_EQ(value, c.expected);
            // The edited row changes in place, so only the copy adds a row.
            EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(c.table)).toInt(),
                      before + 1);
            const QString newKey = QString::fromLatin1(c.newKey).toUpper();
            // With the header as row 1, the appended copy's file row number equals t.size(), e.g.
            // header plus two items plus the copy gives "added row 4".
            EXPECT_TRUE(in.out.contains(QStringLiteral("added row %1: %2").arg(t.size()).arg(newKey)))
                << in.out.toStdString();

            // what was just imported, exported again, changes nothing
            ASSERT_EQ(onDb({"export", c.entity, QStringLiteral("--%1").arg(ext), path}).code, CliExit::Done);
            const CliRun again = onDb({"import", c.entity, path, "--dry-run"});
            EXPECT_TRUE(again.out.contains(
                QStringLiteral("dry run: 0 added, 0 changed, %1 unchanged").arg(before + 1)))
                << again.out.toStdString();
            // the copy goes again, so that the next case starts from the same rows
            db().exec(QStringLiteral("delete from %1 where %2 = :k").arg(c.table, c.keyColumn),
                      {{"k", newKey}});
        }
}

TEST_P(SheetImportTest, EachRefusalNamesItsRowAndWritesNothing)
{
    const QString header = "PLU/Code,Description,Department,Cost Price,Retail Price\r\n";
    const QString good = "NEW1,NEW ITEM,FOOD,1.00,2.00\r\n";
    const struct {
        const char* row;
        const char* line;
    } cases[] = {
        {"NEW1,OTHER,FOOD,1,2", "refused row 3: \"PLU/Code\" \"NEW1\" is also on row 2"},
        {"NEW2,TOY CAR,TOYS,1,2", "refused row 3: Department \"TOYS\" is not on file"},
        {"NEW2,ABCDEFGHIJKLMNOPQRSTUVWXYZ,FOOD,1,2",
         "refused row 3: \"Description\" is longer than 25 characters"},
        {"NEW2ABCDEFG,X,FOOD,1,2", "refused row 3: \"PLU/Code\" is longer than 10 characters"},
        {"COKE,COCA COLA 330ML,DRINKS,\"12,50\",2",
         "refused row 3: \"Cost Price\": \"12,50\" is not a number (decimals are written with a point)"},
        {"COKE,COCA COLA 330ML,DRINKS,5.5,cheap",
         "refused row 3: \"Retail Price\": \"cheap\" is not a number (decimals are written with a point)"},
        {"COKE,COCA COLA 330ML,DRINKS,123456789,2",
         "refused row 3: \"Cost Price\": \"123456789\" is too large"},
        {"COKE,,DRINKS,5.5,12.5", "refused row 3: Please enter a Description"},
        {"0123,X,FOOD,1,2", "refused row 3: Inventory Code cannot being with a \"0\""},
        {"9999999999,X,FOOD,1,2",
         "refused row 3: \"9999999999\", \"9999999998\" and \"9999999997\" are reserved codes"},
        {"NEW 2,X,FOOD,1,2", "refused row 3: \"PLU/Code\" may hold only letters, digits and \"-\""},
        {"NEW2,X,FOOD,,2", "refused row 3: Please enter a Cost Price"},
    };
    // Both snapshots are taken once; every case, real and dry run, must leave them exactly as they
    // are.
    const QStringList stock = snapshot("Stock"), log = snapshot("SysLog");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Header is row 1, the good row is row 2 and the bad row is row 3; the good row is not
        // written either, since one refusal stops the whole import.
        const QString path = writeFile("refused.csv", header + good + c.row + "\r\n");
        // An empty string adds no argument, so each file is imported once for real and once as a
        // dry run, and both must refuse with the same line and message.
        for (const char* dry : {"", "--dry-run"}) {
            QStringList args{"import", "items", path};
            if (*dry)
                args << dry;
            const CliRun r = onDb(args);
            EXPECT_EQ(r.code, CliExit::Refused);
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.line) + "\n")) << r.out.toStdString();
            EXPECT_EQ(r.err, "brinvolt-cli: import: 1 row refused, nothing written\n");
        }
        EXPECT_EQ(snapshot("Stock"), stock);
        EXPECT_EQ(snapshot("SysLog"), log);
    }
}

TEST_P(SheetImportTest, TheHeaderRowMustNameKnownColumnsAndTheKey)
{
    // An unknown caption, a missing key column, and the same caption twice when compared without
    // case; each is reported against row 1, the header.
    const struct {
        const char* entity;
        const char* text;
        const char* line;
    } cases[] = {
        {"items", "PLU/Code,Colour\r\nCOKE,red\r\n", "refused row 1: unknown column \"Colour\""},
        {"items", "Description,Cost Price\r\nX,1\r\n", "refused row 1: the column \"PLU/Code\" is missing"},
        {"items", "PLU/Code,Cost Price,cost price\r\nCOKE,1,2\r\n",
         "refused row 1: the column \"cost price\" is there twice"},
        {"departments", "Name\r\nBAKERY\r\n", "refused row 1: unknown column \"Name\""},
    };
    for (const auto& c : cases) {
        const CliRun r = onDb({"import", c.entity, writeFile("header.csv", c.text)});
        EXPECT_EQ(r.code, CliExit::Refused) << c.text;
        // The output is that one line and nothing else.
        EXPECT_EQ(r.out, QString::fromUtf8(c.line) + "\n");
    }
}

TEST_P(SheetImportTest, DryRunListsAddedAndChangedFieldsAndWritesNothing)
{
    // only the columns given change; the blank row is passed over
    const QString path = writeFile("dry.csv", "PLU/Code,Cost Price,Description,Department\r\n"
                                              "coke,6,COCA COLA 330ML,DRINKS\r\n"
                                              ",,,\r\n"
                                              "PIE,11.00,STEAK PIE,FOOD\r\n"
                                              "MUFFIN,4.5,Blueberry muffin,FOOD\r\n");
    const QStringList stock = snapshot("Stock"), log = snapshot("SysLog");
    const CliRun r = onDb({"import", "items", path, "--dry-run"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    // coke matches COKE without case; PIE's 11.00 equals the stored 11, so it is unchanged; the
    // blank third row is skipped but still numbered, so MUFFIN is row 5. Added lines come before
    // changed lines, and the cost 6 is shown as "6.00".
    EXPECT_EQ(r.out, "added row 5: MUFFIN\n"
                     "changed row 2: COKE: Cost Price \"5.50\" -> \"6.00\"\n"
                     "dry run: 1 added, 1 changed, 1 unchanged; nothing written\n");
    EXPECT_EQ(snapshot("Stock"), stock);
    EXPECT_EQ(snapshot("SysLog"), log);

    const CliRun done = onDb({"import", "items", path, "--user", "ANNA"});
    ASSERT_EQ(done.code, CliExit::Done) << done.err.toStdString();
    EXPECT_EQ(stored("Stock", "StkCode", "COKE", "StkDesc"), "COCA COLA 330ML");
    // Retail Price is not a column of the file, so COKE keeps its 12.5.
    EXPECT_EQ(Values::toDouble(db().scalar("select StkPrice1 from Stock where StkCode = 'COKE'")), 12.5);
    // a new item starts as the editor's "new" starts it
    Database::Rows m = db().select("select StkDesc, StkMode, StkVAT, StkRetail, StkPrice1, StkLevel, StkT1 "
                                   "from Stock where StkCode = 'MUFFIN'");
    ASSERT_TRUE(m.next());
    EXPECT_EQ(Values::toString(m.value(0)), "BLUEBERRY MUFFIN");
    EXPECT_EQ(Values::toString(m.value(1)), "Retail");
    EXPECT_TRUE(Values::toBool(m.value(2)));
    EXPECT_TRUE(Values::toBool(m.value(3)));
    EXPECT_EQ(Values::toDouble(m.value(4)), 0.0);
    EXPECT_EQ(Values::toDouble(m.value(5)), 0.0);
    EXPECT_EQ(Values::toInt(m.value(6)), 1);
    EXPECT_EQ(Values::toString(db().scalar("select LogMsg from SysLog where LogUser = 'ANNA'")),
              "Import of items: 1 added, 1 changed, 1 unchanged");
}

TEST_P(SheetImportTest, ADatabaseFailureHalfWayWritesNoRowAtAll)
{
    const QString path = writeFile("fails.csv", "PLU/Code,Description,Department,Cost Price\r\n"
                                                "COKE,COCA COLA 330ML,DRINKS,6\r\n"
                                                "MUG,MUG,FOOD,3\r\n"
                                                "MUG2,MUG TWO,FOOD,3\r\n");
    // The insert of MUG2 is made to fail, after the rows before it in the file.
    injectFailure(db(), "Stock", "insert", "new.StkCode = 'MUG2'");
    const QStringList stock = snapshot("Stock"), log = snapshot("SysLog");
    const CliRun r = onDb({"import", "items", path});
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_TRUE(r.err.contains("injected failure")) << r.err.toStdString();
    EXPECT_EQ(snapshot("Stock"), stock) << "the change of COKE and the insert of MUG are rolled back";
    EXPECT_EQ(snapshot("SysLog"), log);
}

TEST_P(SheetImportTest, BadUsageAndUnreadableFiles)
{
    // A null err means only the exit code and the single line of error output are checked.
    const struct {
        QStringList args;
        int code;
        const char* err;
    } cases[] = {
        {{"import", "tables", "x.csv"},
         CliExit::Usage,
         "brinvolt-cli: import: cannot import tables (items|departments|suppliers|debtors)\n"},
        {{"import", "items"},
         CliExit::Usage,
         "brinvolt-cli: import: say what to import (items|departments|suppliers|debtors) and the FILE\n"},
        {{"export", "items"},
         CliExit::Usage,
         "brinvolt-cli: export: one of --csv FILE or --xlsx FILE is needed\n"},
        {{"import", "items", "/no/such/file.csv"}, CliExit::Failure, nullptr},
        {{"import", "items", "x.csv", "--user", "ABCDEFGHIJKLMNOPQRSTU"},
         CliExit::Usage,
         "brinvolt-cli: import: --user needs a name of 1 to 20 characters, not \"ABCDEFGHIJKLMNOPQRSTU\"\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = onDb(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        if (c.err) {
            EXPECT_EQ(r.err, c.err);
        }
        // Every case's error output is exactly one line.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

BRINVOLT_ENGINES(SheetImportTest);

} // namespace

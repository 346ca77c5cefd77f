/*
 * Checks what the schema upgrade makes of a database that starts without tables. It checks every
 * table and added column, the default rows and their values, and that a second run changes
 * nothing. It also checks that missing rows and columns are completed while existing data stays,
 * and that a refused column is reported while the rest goes on. The fixture's snapshot reads each
 * table through Dataset, so two states of the same database can be compared row by row.
 * SchemaDefinition checks the static column definitions without any database.
 */
#include "data/SchemaUpgrade.h"
#include "data/TextUtil.h"
#include "support/TestDb.h"

namespace {
class SchemaTest : public EngineTest {
protected:
    // Starting empty lets upgradeSchema create everything itself, which is what these cases test.
    bool withSchema() const override { return false; }

    // Every row of every table, as text, to compare two states of the database.
    QStringList snapshot()
    {
        QStringList out;
        for (const TableDef& t : Schema::tables()) {
            Dataset ds(&db(), QStringLiteral("select * from ") + t.name);
            ds.open();
            // Each field is taken as text through asString, so two snapshots compare by the text
            // form of the values.
            for (ds.first(); !ds.eof(); ds.next()) {
                QStringList row;
                for (int i = 0; i < ds.fieldCount(); ++i)
                    row << ds.fieldName(i) + u'=' + ds.field(i).asString();
                out << t.name + u':' + row.join(u'|');
            }
        }
        return out;
    }
    int count(const QString& table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
};

TEST_P(SchemaTest, NewDatabaseGetsEveryTableAndTheDefaults)
{
    VERIFY_SQL(dm->upgradeSchema());
    const Catalog cat = db().catalog();
    // The count pins the schema: adding or removing a table definition means changing this number.
    EXPECT_EQ(Schema::tables().size(), 45u);
    for (const TableDef& t : Schema::tables()) {
        ASSERT_TRUE(cat.hasTable(t.name)) << t.name.toStdString();
        for (const ColumnDef& c : t.columns)
            EXPECT_TRUE(cat.hasColumn(t.name, c.name)) << t.name.toStdString() << "." << c.name.toStdString();
    }
    // Columns listed apart from the table definitions must be present after the upgrade as well.
    for (const AddedColumn& a : Schema::modFields())
        EXPECT_TRUE(cat.hasColumn(a.table, a.column)) << a.column.toStdString();
    for (const AddedColumn& a : Schema::tillColumns())
        EXPECT_TRUE(cat.hasColumn(a.table, a.column)) << a.column.toStdString();

    EXPECT_EQ(count("Users"), 1);
    EXPECT_EQ(count("UserProfile"), 1);
    EXPECT_EQ(count("QTSelect"), 36);
    EXPECT_EQ(count("QTDSelect"), 96);
    EXPECT_EQ(count("System"), 1);

    dm->qUsers.open();
    EXPECT_EQ(dm->qUsers.field("Name").asString(), "Super");
    EXPECT_EQ(dm->qUsers.field("Pin").asString(), "742");
    EXPECT_EQ(dm->qUsers.field("UProfile").asString(), "SUPERVISOR");

    dm->qUserProfile.open();
    // These rights are set on the default profile, and the ones checked next are left null.
    for (const char* f : {"Menu", "RAdd", "REdit", "RDel", "RPrnt", "RLogin", "Super", "PosLogin", "Cashup"})
        EXPECT_TRUE(dm->qUserProfile.field(f).asBool()) << f;
    for (const char* f : {"DelLn", "RenTable", "VoidTbl", "DayEnd", "OtherPay"})
        EXPECT_TRUE(dm->qUserProfile.field(f).isNull()) << f;

    dm->qSystem.open();
    // Company is stored through ComplementText, and passing the stored text through it again gives
    // back the readable name.
    EXPECT_EQ(ComplementText(dm->qSystem.field("Company").asString()), "* DEMO *");
    EXPECT_EQ(dm->qSystem.field("VatRate").asFloat(), 14.0);
    EXPECT_EQ(dm->qSystem.field("OrdODMins").asInt(), 15);
    EXPECT_EQ(dm->qSystem.field("OrdChkMins").asInt(), 2);
    EXPECT_TRUE(dm->qSystem.field("LSUStat").asBool());
    EXPECT_EQ(dm->qSystem.field("KickIdx").asInt(), 1);
    EXPECT_TRUE(dm->qSystem.field("AllowPin").asBool());

    // Ordered by QTdIdx so that last() lands on the highest index, which is 96, the same as the
    // row count.
    Dataset buttons(&db(), QStringLiteral("select * from QTDSelect order by QTdIdx"));
    buttons.open();
    buttons.last();
    EXPECT_EQ(buttons.field("QTdIdx").asInt(), 96);
    EXPECT_EQ(buttons.field("QTdDesc").asString(), "---");
    EXPECT_EQ(buttons.field("QTdCode").asString(), "0");
    EXPECT_EQ(buttons.field("QTdBtnColor").asInt(), 8544047);
    EXPECT_EQ(buttons.field("QTdFontColor").asInt(), 16777215);
}

TEST_P(SchemaTest, SecondUpgradeChangesNothing)
{
    VERIFY_SQL(dm->upgradeSchema());
    const QStringList before = snapshot();
    VERIFY_SQL(dm->upgradeSchema());
    // The second upgrade leaves every row of every table as the first one made it.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

TEST_P(SchemaTest, ButtonRowsAreCompletedFromTheCountPresent)
{
    SchemaUpgrade up(db(), notifier);
    // CreateDatabase makes the tables, and the first 20 button rows are put in before the upgrade
    // runs.
    up.CreateDatabase();
    for (int i = 1; i <= 20; ++i)
        db().exec(QStringLiteral("insert into QTSelect (QTIdx, QTDesc) values (:i, 'KEEP')"), {{"i", i}});
    // The upgrade adds only what is missing: 36 − 20 = 16 filler rows numbered 21 to 36. The 20
    // rows already there keep their text.
    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_EQ(count("QTSelect"), 36);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from QTSelect where QTDesc = 'KEEP'")).toInt(), 20);
    EXPECT_EQ(db().scalar(QStringLiteral("select min(QTIdx) from QTSelect where QTDesc = '---'")).toInt(),
              21);
    EXPECT_EQ(db().scalar(QStringLiteral("select max(QTIdx) from QTSelect")).toInt(), 36);
}

TEST_P(SchemaTest, OldSystemRowGetsTheLaterColumnsAndKeepsItsValues)
{
    // an old database: the tables as first created, without the later columns
    for (const TableDef& t : Schema::tables())
        for (const QString& ddl : db().dialect().createTable(t))
            db().execDirect(ddl);
    // Company goes in through ComplementText, as it is stored, and VatRate 15 differs from the
    // new-database default of 14, so kept values can be told apart from defaults.
    db().exec(QStringLiteral("insert into System (Company, VatRate) values (:c, 15)"),
              {{"c", ComplementText("OLD SHOP")}});
    VERIFY_SQL(dm->upgradeSchema());
    dm->qSystem.open();
    // The later columns take their defaults on the existing row: KickIdx 1, ServeFee false rather
    // than null, and ServeFeePerc 0.
    EXPECT_EQ(dm->qSystem.field("KickIdx").asInt(), 1);
    EXPECT_FALSE(dm->qSystem.field("ServeFee").isNull());
    EXPECT_FALSE(dm->qSystem.field("ServeFee").asBool());
    EXPECT_EQ(dm->qSystem.field("ServeFeePerc").asFloat(), 0.0);
    EXPECT_EQ(dm->qSystem.field("VatRate").asFloat(), 15.0);
    EXPECT_EQ(ComplementText(dm->qSystem.field("Company").asString()), "OLD SHOP");
    EXPECT_EQ(count("System"), 1);
}

TEST_P(SchemaTest, ExistingTableKeepsItsColumnsAndGetsTheMissingOnes)
{
    // Dept already exists with an ID column and a column the schema does not define.
    db().execDirect(QStringLiteral("create table Dept (ID int, Other varchar(5))"));
    db().exec(QStringLiteral("insert into Dept (ID, Other) values (7, 'KEEP')"));
    VERIFY_SQL(dm->upgradeSchema());
    const Catalog cat = db().catalog();
    // The foreign column stays, every column of the schema's Dept is added beside it, and the old
    // row keeps its value.
    EXPECT_TRUE(cat.hasColumn("Dept", "Other"));
    for (const ColumnDef& c : Schema::table("Dept")->columns)
        EXPECT_TRUE(cat.hasColumn("Dept", c.name)) << c.name.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select Other from Dept where ID = 7")).toString(), "KEEP");
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

TEST_P(SchemaTest, FailedColumnShowsFieldCreateErrorAndTheRestRuns)
{
    SchemaUpgrade up(db(), notifier);
    up.CreateDatabase();
    // A type the engine refuses makes CreateColumn return false and raise one error notice that
    // stays on screen.
    EXPECT_FALSE(up.CreateColumn("System", "Broken", "geometry(12)"));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.last().startsWith("Field CREATE Error: "));
    EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Error);
    EXPECT_TRUE(notifier.messages[0].stay);
    // The same SchemaUpgrade goes on adding columns after the failure.
    EXPECT_TRUE(up.CreateColumn("System", "KickIdx", "int"));
    EXPECT_TRUE(db().catalog().hasColumn("System", "KickIdx"));
}

TEST_P(SchemaTest, FixedWidthNameComesBackPadded)
{
    VERIFY_SQL(dm->upgradeSchema());
    Dataset groups(&db(), QStringLiteral("select * from ModHead"));
    groups.open();
    groups.append();
    // Six letters are stored in a fixed-width column and come back filled with four spaces to ten
    // characters. This holds both in the dataset after post and through a plain select.
    groups.setValue("ModName", "SAUCES");
    VERIFY_SQL(groups.post());
    EXPECT_EQ(groups.field("ModName").asString(), "SAUCES    ");
    EXPECT_EQ(db().scalar(QStringLiteral("select ModName from ModHead")).toString(), "SAUCES    ");
}

BRINVOLT_ENGINES(SchemaTest);

TEST(SchemaDefinition, CodeColumnsHaveTheirOwnWidths)
{
    struct Case {
        const char* table;
        const char* column;
        int size;
    };
    // Code columns differ in width from table to table, so each one is checked against its own
    // size.
    const Case cases[] = {
        {"Stock", "StkCode", 20},     {"StockSlave", "StkSlvCode", 10}, {"QTSelect", "QTCode", 10},
        {"StkAdjust", "AdjCode", 10}, {"Specials", "SpCode", 10},       {"Popups", "PopStock", 10},
        {"RMComps", "RMRawItem", 15}, {"PurDets", "PurDetStkCode", 10}, {"SysLog", "LogMsg", 255}};
    for (const auto& c : cases) {
        const ColumnDef* col = Schema::findColumn(c.table, c.column);
        ASSERT_NE(col, nullptr) << c.column;
        EXPECT_EQ(col->size, c.size) << c.column;
    }
    // InvTotal may not be null, System has no identity column, and PrMemo is the unbounded text
    // kind.
    EXPECT_EQ(Schema::table("InvHead")->column("InvTotal")->notNull, true);
    EXPECT_EQ(Schema::table("System")->identity(), nullptr);
    EXPECT_EQ(Schema::table("DOPrint")->column("PrMemo")->kind, ColumnKind::VarcharMax);
}
} // namespace

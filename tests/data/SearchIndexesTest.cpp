#include "data/SearchIndexes.h"
#include "data/SchemaUpgrade.h"
#include "data/StockTextIndex.h"
#include "support/TestDb.h"

#include <QCoreApplication>

namespace {
class SearchIndexesTest : public EngineTest {
protected:
    bool withSchema() const override { return false; }

    // The definition of each search index, by name; empty where it is missing.
    QStringList definitions()
    {
        QStringList out;
        for (const IndexDef& i : Schema::searchIndexes())
            out << db().scalar(QStringLiteral("select indexdef from pg_indexes where indexname = :name"),
                               {{"name", i.name.toLower()}})
                       .toString();
        return out;
    }
    int logNotes()
    {
        return db()
            .scalar(QStringLiteral("select count(*) from SysLog where LogMsg like :m"),
                    {{"m", "Search indexes%"}})
            .toInt();
    }
};

// The upgrade makes the extension and a trigram index per searched column on
// PostgreSQL, nothing on SQLite; afterwards the start finds nothing to do, and
// an index dropped by someone comes back with the next upgrade.
TEST_P(SearchIndexesTest, UpgradeMakesTheTrigramIndexesAndPutsBackAMissingOne)
{
    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_EQ(logNotes(), 0);
    {
        SchemaUpgrade check(db(), notifier);
        EXPECT_TRUE(check.upToDate());
    }
    if (engine() != Engine::Postgres) {
        for (const IndexDef& i : Schema::searchIndexes())
            EXPECT_FALSE(db().catalog().indexes.contains(i.name.toLower())) << i.name.toStdString();
        return;
    }
    for (const QString& def : definitions())
        EXPECT_TRUE(def.contains(QStringLiteral("USING gin")) && def.contains(QStringLiteral("gin_trgm_ops")))
            << def.toStdString();

    VERIFY_SQL(db().execDirect(QStringLiteral("drop index ix_Stock_StkDept_trgm")));
    {
        SchemaUpgrade check(db(), notifier);
        EXPECT_FALSE(check.upToDate());
    }
    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_FALSE(definitions().contains(QString()));
    SchemaUpgrade check(db(), notifier);
    EXPECT_TRUE(check.upToDate());
}

// A server without the extension: nothing is made, the upgrade is told why,
// and the start is not held up by indexes it cannot have.
TEST_P(SearchIndexesTest, WithoutTheExtensionNothingIsMadeAndTheReasonIsGiven)
{
    VERIFY_SQL(dm->upgradeSchema());
    if (engine() == Engine::Postgres)
        VERIFY_SQL(db().execDirect(QStringLiteral("drop index ix_Stock_StkDesc_trgm")));
    Catalog cat = db().catalog();
    SearchIndexes missing(db(), QStringLiteral("no_such_extension"));
    QString note;
    VERIFY_SQL(note = missing.create(cat));
    EXPECT_TRUE(missing.upToDate(cat));
    if (engine() == Engine::Postgres)
        EXPECT_EQ(note, "Search indexes not made: the server has no no_such_extension extension; the lists "
                        "search by reading the whole table");
    else
        EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    EXPECT_FALSE(db().catalog().indexes.contains(QStringLiteral("ix_stock_stkdesc_trgm")));
}

// A step the server refuses (here: the table is not there after all) is
// given back as the note, undone as a whole (the extension too), and leaves
// the upgrade's transaction usable.
TEST_P(SearchIndexesTest, RefusedStepIsReportedAndUndoneWithinTheTransaction)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "nothing is made on SQLite";
    db().setStatementSavepoints(false); // as during the upgrade
    Transaction tx(db());
    Catalog claimed;
    claimed.columns.insert(QStringLiteral("stock"), {QStringLiteral("stkdesc")});
    QString note;
    VERIFY_SQL(note = SearchIndexes(db()).create(claimed));
    EXPECT_TRUE(note.startsWith(QStringLiteral("Search indexes not made: "))) << note.toStdString();
    EXPECT_LE(note.size(), 255);
    EXPECT_TRUE(claimed.indexes.isEmpty());
    QVariant installed;
    VERIFY_SQL(installed = db().scalar(QStringLiteral("select count(*) from pg_extension where extname = :n"),
                                       {{"n", "pg_trgm"}}));
    EXPECT_EQ(installed.toInt(), 0);
    VERIFY_SQL(tx.commit());
    db().setStatementSavepoints(true);
}

// A database user who may not make the extension or the indexes (no CREATE
// on the database, not the tables' owner): the start finds nothing it could
// do, so it neither retries nor logs the note again each time; an upgrade
// that runs anyway says why.
TEST_P(SearchIndexesTest, WhatTheUserMayNotMakeIsNotRetriedAtEveryStart)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "nothing is made on SQLite";
    VERIFY_SQL(dm->upgradeSchema());
    VERIFY_SQL(db().execDirect(QStringLiteral("drop extension pg_trgm cascade")));
    {
        SchemaUpgrade check(db(), notifier);
        EXPECT_FALSE(check.upToDate()) << "the owner makes them again";
    }
    const QString role = QStringLiteral("brinvolt_clerk_%1").arg(QCoreApplication::applicationPid());
    VERIFY_SQL(db().execDirect(QStringLiteral("create role %1").arg(role)));
    VERIFY_SQL(db().execDirect(
        QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1")
            .arg(role)));
    VERIFY_SQL(db().execDirect(QStringLiteral("set role %1").arg(role)));
    {
        SchemaUpgrade check(db(), notifier);
        EXPECT_TRUE(check.upToDate());
        Catalog cat = db().catalog();
        SearchIndexes indexes(db());
        EXPECT_FALSE(indexes.allowed());
        QString note;
        VERIFY_SQL(note = indexes.create(cat));
        EXPECT_EQ(note,
                  "Search indexes not made: the database user may not create the pg_trgm extension or the "
                  "indexes; the lists search by reading the whole table");
    }
    VERIFY_SQL(db().execDirect(QStringLiteral("reset role")));
    VERIFY_SQL(db().execDirect(QStringLiteral("drop owned by %1").arg(role)));
    VERIFY_SQL(db().execDirect(QStringLiteral("drop role %1").arg(role)));
    EXPECT_TRUE(SearchIndexes(db()).allowed());
}

// SQLite: the full-text table follows every write to Stock, whoever makes
// it (plain statements here, as another program's), stays consistent with
// the table, and is made and filled from the items already there by the
// upgrade of a database that lacks it.
TEST_P(SearchIndexesTest, StockTextIndexFollowsEveryWriteToStock)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL uses the trigram indexes";
    VERIFY_SQL(dm->upgradeSchema());
    StockTextIndex index(db());
    ASSERT_TRUE(index.present());
    const auto found = [this](const QString& text) {
        QStringList codes;
        Database::Rows r =
            db().select(QStringLiteral("select StkCode from Stock where ") +
                            StockTextIndex::candidates(StockTextIndex::fields(), QStringLiteral("p")) +
                            QStringLiteral(" order by StkCode"),
                        {{"p", u'%' + text + u'%'}});
        while (r.next())
            codes << r.value(0).toString();
        return codes;
    };
    const auto consistent = [this] {
        db().execDirect(
            QStringLiteral("insert into StockSearch (StockSearch, rank) values ('integrity-check', 1)"));
    };
    const auto add = [this](const char* code, const char* desc, const char* dept) {
        db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :p)"),
                  {{"c", code}, {"d", desc}, {"p", dept}});
    };
    VERIFY_SQL(add("B100", "BREAD ROLL", "BAKERY"));
    VERIFY_SQL(add("M300", "O'NEIL'S PIE", "MEAT"));
    VERIFY_SQL(add("C200", "CIABATTA", "BAKERY"));
    EXPECT_EQ(found("bakery"), QStringList({"B100", "C200"}));
    EXPECT_EQ(found("neil's"), QStringList({"M300"}));
    VERIFY_SQL(db().exec(QStringLiteral("update Stock set StkDesc = 'RYE LOAF', StkDept = 'BREADS' "
                                        "where StkCode = 'C200'")));
    VERIFY_SQL(db().exec(QStringLiteral("update Stock set StkLevel = StkLevel - 1 where StkCode = 'B100'")));
    EXPECT_EQ(found("bakery"), QStringList({"B100"}));
    EXPECT_EQ(found("rye"), QStringList({"C200"}));
    VERIFY_SQL(db().exec(QStringLiteral("delete from Stock where StkCode = 'B100'")));
    EXPECT_TRUE(found("bread roll").isEmpty());
    VERIFY_SQL(consistent());

    // A database without it: the upgrade makes it again over the items on file.
    for (const char* drop : {"drop trigger StockSearch_ai", "drop table StockSearch"})
        VERIFY_SQL(db().execDirect(QLatin1String(drop)));
    EXPECT_FALSE(index.present());
    EXPECT_FALSE(SchemaUpgrade(db(), notifier).upToDate());
    VERIFY_SQL(dm->upgradeSchema());
    ASSERT_TRUE(index.present());
    EXPECT_EQ(found("pie"), QStringList({"M300"}));
    EXPECT_EQ(found("breads"), QStringList({"C200"}));
    VERIFY_SQL(consistent());
}

BRINVOLT_ENGINES(SearchIndexesTest);
} // namespace

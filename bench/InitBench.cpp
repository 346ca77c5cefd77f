// init on an up-to-date database (the check every start runs) and on a new
// one, each against the bare statements it needs on the same engine.
#include "BenchSupport.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/SchemaUpgrade.h"
#include "data/TDM.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// The start-up check: connect, upgrade (finds everything present), defaults.
void BM_InitUpToDate(benchmark::State& state)
{
    // Each case gets its own folder, so its SQLite file goes away when the folder does at the end
    // of the case.
    QTemporaryDir dir;
    // The benchmark name, this process and n make up the database name. n is 0 here, 1 in the bare
    // case, from 11 in BM_InitNew and from 101 in BM_InitNewBare, so no two cases share a database
    // on the same server.
    const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("init"), 0);
    if (skipWithoutDatabase(state, url))
        return;
    QuietNotifier quiet;
    // Creation and the first upgrade happen once, outside the loop, so each iteration times only
    // the check on a database that already holds everything.
    const auto dm = createBenchDatabase(*url, quiet);
    for (auto _ : state)
        dm->upgradeSchema();
    // The data module's connection is closed before the drop. On SQLite the drop does nothing and
    // the file goes with the folder.
    dm->disconnect();
    dropBenchDatabase(*url);
}

// The bare statements the same check needs, read without a transaction: the
// catalog query, the stored definitions (SQLite's checks and triggers), the
// back-fill test and the count of the default rows.
void BM_InitUpToDateBare(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("init"), 1);
    if (skipWithoutDatabase(state, url))
        return;
    {
        QuietNotifier quiet;
        // The returned data module is a temporary and is destroyed at the end of this statement,
        // so the loop below reads only through its own Database.
        createBenchDatabase(*url, quiet);
    }
    Database db(*url);
    db.open();
    const QStringList reads = {
        db.dialect().catalogQuery(), db.dialect().definitionsQuery(),
        QStringLiteral("select count(*) from System where KickIdx is null or ServeFee is null or "
                       "ServeFeePerc is null"),
        QStringLiteral("select (select count(*) from Users), (select count(*) from UserProfile), "
                       "(select count(*) from QTSelect), (select count(*) from QTDSelect), "
                       "(select count(*) from System)")};
    for (auto _ : state) {
        // One query object is reused for every statement, in the order listed.
        QSqlDatabase h = db.handle();
        QSqlQuery q(h);
        for (const QString& sql : reads) {
            // A dialect query that comes back empty is skipped rather than executed.
            if (sql.isEmpty())
                continue;
            q.exec(sql);
            // Every row is fetched, so the cost of reading results is counted and not just the
            // execution.
            while (q.next()) {
            }
        }
    }
    db.close();
    dropBenchDatabase(*url);
}

void BM_InitNew(benchmark::State& state)
{
    QTemporaryDir dir;
    // The first iteration uses 11. With Iterations(5), names run from init11 to init15 and stay
    // clear of the other cases' numbers.
    int n = 10;
    for (auto _ : state) {
        const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("init"), ++n);
        // Without a PostgreSQL server this returns on the first iteration, so nothing is timed.
        if (skipWithoutDatabase(state, url))
            return;
        QuietNotifier quiet;
        // Timed work covers creating the database, building the schema and writing the default
        // rows, as a first start does. The data module is disconnected and freed within the
        // statement.
        createBenchDatabase(*url, quiet)->disconnect();
        // The drop is kept out of the timing, so each iteration measures creation only.
        state.PauseTiming();
        dropBenchDatabase(*url);
        state.ResumeTiming();
    }
}

// The bare DDL and inserts a new database needs, run directly.
void BM_InitNewBare(benchmark::State& state)
{
    QTemporaryDir dir;
    int n = 100;
    for (auto _ : state) {
        const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("init"), ++n);
        if (skipWithoutDatabase(state, url))
            return;
        CreateDBOnly(*url);
        Database db(*url);
        db.open();
        {
            QSqlQuery q(db.handle());
            // All DDL and inserts run in one explicit transaction, which is committed once at the
            // end.
            q.exec(QStringLiteral("begin"));
            for (const TableDef& t : Schema::tables())
                for (const QString& ddl : db.dialect().createTable(t))
                    q.exec(ddl);
            for (const IndexDef& i : Schema::indexes())
                q.exec(db.dialect().createIndex(i));
            // Columns from both lists are added after the tables exist. Each one goes through the
            // dialect's addColumn against the table's full definition.
            for (const auto* list : {&Schema::modFields(), &Schema::tillColumns()})
                for (const AddedColumn& a : *list) {
                    TableDef t = Schema::fullTable(a.table);
                    for (const QString& ddl :
                         db.dialect().addColumn(t, *ColumnDef::fromSqlType(a.column, a.type)))
                        q.exec(ddl);
                }
            q.exec(QStringLiteral(
                "insert into Users (Pin, Name, UProfile, Cashup) values ('742', 'Super', 'SUPERVISOR', 0)"));
            q.exec(QStringLiteral("insert into UserProfile (Name, Menu) values ('SUPERVISOR', 1)"));
            QSqlQuery ins(db.handle());
            // The statement is prepared once and run 36 times here and 96 times below. Each exec
            // uses the single index bound just before it.
            ins.prepare(QStringLiteral(
                "insert into QTSelect (QTIdx, QTDesc, QTCaption, QTCode, QTBtnColor, QTFontColor) "
                "values (?, '---', '---', '0', 8544047, 16777215)"));
            for (int i = 1; i <= 36; ++i) {
                ins.addBindValue(i);
                ins.exec();
            }
            QSqlQuery insd(db.handle());
            insd.prepare(
                QStringLiteral("insert into QTDSelect (QTdIdx, QTdDesc, QTdCaption, QTdCode, QTdBtnColor, "
                               "QTdFontColor) values (?, '---', '---', '0', 8544047, 16777215)"));
            for (int i = 1; i <= 96; ++i) {
                insd.addBindValue(i);
                insd.exec();
            }
            q.exec(QStringLiteral("insert into System (VatRate) values (14)"));
            q.exec(QStringLiteral("commit"));
        }
        db.close();
        state.PauseTiming();
        dropBenchDatabase(*url);
        state.ResumeTiming();
    }
}
} // namespace

// Argument 0 is SQLite and 1 is PostgreSQL.
BENCHMARK(BM_InitUpToDate)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitUpToDateBare)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
// A fixed five iterations bounds how many databases each create case makes and drops.
BENCHMARK(BM_InitNew)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InitNewBare)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // No atEnd is passed, because every case drops its own database.
    return runBenchmarks(argc, argv);
}

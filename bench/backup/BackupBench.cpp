// Backup and restore of a busy shop (300 invoices a day, five lines each;
// 90 days unless BRINVOLT_BACKUP_BENCH_DAYS says otherwise, 1825 for five
// years) through DatabaseBackup and DatabaseRestore, with their checks,
// against the bare copy on the same engine: copying the database file
// (SQLite) or plain pg_dump and createdb + pg_restore (PostgreSQL). What a
// run leaves (its backup, the kept data) is removed outside the timing.
#include "BenchSupport.h"
#include "data/Backup.h"
#include "data/Restore.h"
#include "demo/DemoGenerator.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
void fill(Database& db)
{
    // The default of 90 days at 300 invoices a day gives 27,000 invoices of five lines each.
    DemoGenerator(db, busyShop("BRINVOLT_BACKUP_BENCH_DAYS", 90)).run();
}

// The shop with a backup of its own, made once.
struct BackupShop : BenchShop {
    // Empty until shopFor first writes the backup. That empty value is the signal to write it.
    QString backup;
};
// One shop per engine. The shops are cleared in main's atEnd, so each BenchShop destructor drops
// its PostgreSQL database.
std::map<int, std::unique_ptr<BackupShop>> shops;

BackupShop* shopFor(benchmark::State& state)
{
    BackupShop* s = benchShop(shops, state, QStringLiteral("backup"), fill);
    // The shared backup is written once into "made", apart from "runs", which clearFolder empties.
    // BM_Restore and BM_RestoreBare both read it.
    if (s && s->backup.isEmpty()) {
        QDir(s->dir.path()).mkpath(QStringLiteral("made"));
        DatabaseBackup b(s->dm->DBConnect(), s->quiet);
        s->backup = b.write(s->dir.filePath(QStringLiteral("made")));
    }
    if (s)
        state.counters["backupMB"] = double(QFileInfo(s->backup).size()) / (1 << 20);
    return s;
}

QString folderOf(BackupShop* s)
{
    QDir(s->dir.path()).mkpath(QStringLiteral("runs"));
    return s->dir.filePath(QStringLiteral("runs"));
}

void clearFolder(const QString& folder)
{
    // Only plain files are removed; subfolders are left alone.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(f));
}

void dropDatabase(BackupShop* s, const QString& name)
{
    dropBenchDatabase(s->url.withDatabase(name));
}

void runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits without a timeout. Any nonzero exit aborts the program with the tool's error output,
    // so a failed tool run is never recorded as a timing.
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
}

QStringList serverArgs(const DbUrl& url)
{
    // Host, port and user come from the url; no password is passed here.
    return {QStringLiteral("--host"),     url.host, QStringLiteral("--port"), QString::number(url.port),
            QStringLiteral("--username"), url.user};
}

void BM_Backup(benchmark::State& state)
{
    BackupShop* s = shopFor(state);
    if (!s)
        return;
    const QString folder = folderOf(s);
    for (auto _ : state) {
        DatabaseBackup(s->dm->DBConnect(), s->quiet).write(folder);
        state.PauseTiming();
        clearFolder(folder);
        state.ResumeTiming();
    }
}

void BM_BackupBare(benchmark::State& state)
{
    BackupShop* s = shopFor(state);
    if (!s)
        return;
    const QString target = QDir(folderOf(s)).filePath(QStringLiteral("bare.bak"));
    for (auto _ : state) {
        if (s->url.engine == Engine::Sqlite) {
            state.PauseTiming();
            // The checkpoint folds the write-ahead log into the file, so the copy holds every row.
            // It is kept out of the timing.
            s->dm->DBConnect().execDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
            state.ResumeTiming();
            // QFile::copy will not overwrite an existing file, so the target is removed after each
            // iteration for the next copy to succeed.
            QFile::copy(s->url.path, target);
        } else {
            runTool(QStringLiteral("pg_dump"),
                    QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file"), target,
                                QStringLiteral("--dbname"), s->url.database} +
                        serverArgs(s->url));
        }
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

void BM_Restore(benchmark::State& state)
{
    BackupShop* s = shopFor(state);
    if (!s)
        return;
    int run = 0;
    for (auto _ : state) {
        DatabaseRestore restore(s->dm->DBConnect(), s->quiet);
        // Each run gets a clock one second later than the last (00:00:01, 00:00:02, and so on), so
        // every restore sees a distinct time.
        const QDateTime at = QDateTime(QDate(2026, 7, 1), QTime(0, 0)).addSecs(++run);
        restore.clock = [at] { return at; };
        // The kept data is a file path on SQLite and a database name on PostgreSQL, and is removed
        // accordingly outside the timing.
        const QString kept = restore.restore(s->backup);
        state.PauseTiming();
        if (s->url.engine == Engine::Sqlite)
            QFile::remove(kept);
        else
            dropDatabase(s, kept);
        state.ResumeTiming();
    }
}

void BM_RestoreBare(benchmark::State& state)
{
    BackupShop* s = shopFor(state);
    if (!s)
        return;
    // Only the target file is used on SQLite and only the database name on PostgreSQL. Removing
    // the target on PostgreSQL does nothing.
    const QString target = QDir(folderOf(s)).filePath(QStringLiteral("restored.sqlite"));
    const QString database = s->url.database + QStringLiteral("_bare");
    for (auto _ : state) {
        if (s->url.engine == Engine::Sqlite) {
            QFile::copy(s->backup, target);
        } else {
            // createdb from template0 gives an empty database for pg_restore to fill.
            runTool(QStringLiteral("createdb"),
                    QStringList{QStringLiteral("--template=template0"), database} + serverArgs(s->url));
            runTool(QStringLiteral("pg_restore"),
                    QStringList{QStringLiteral("--dbname"), database, s->backup} + serverArgs(s->url));
        }
        state.PauseTiming();
        QFile::remove(target);
        if (s->url.engine == Engine::Postgres)
            dropDatabase(s, database);
        state.ResumeTiming();
    }
}
} // namespace

// Each case on SQLite (0) and PostgreSQL (1).
static void onBothEngines(benchmark::internal::Benchmark* b)
{
    // Uses real time, because pg_dump, pg_restore and the server do their work in other processes.
    b->ArgNames({"postgres"})->DenseRange(0, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Backup)->Apply(onBothEngines);
BENCHMARK(BM_BackupBare)->Apply(onBothEngines);
BENCHMARK(BM_Restore)->Apply(onBothEngines);
BENCHMARK(BM_RestoreBare)->Apply(onBothEngines);

int main(int argc, char** argv)
{
    // Clearing the shops destroys each BenchShop, dropping its PostgreSQL database before the
    // application object goes.
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}

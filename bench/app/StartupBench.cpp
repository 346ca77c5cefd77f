// Program start to the login dialog on an up-to-date database, against the
// bare statements that stretch needs on the same engine.
#include "app/Program.h"
#include "app/TfrmMain.h"
#include "BenchSupport.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/TDM.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// A database brought up to date once, dropped again at the end.
struct UpToDateDb {
    explicit UpToDateDb(const DbUrl& u) : url(u)
    {
        QuietNotifier quiet;
        createBenchDatabase(url, quiet);
    }
    ~UpToDateDb() { dropBenchDatabase(url); }
    DbUrl url;
};

// The program as `brinvolt` runs it (splash, data module, main window with
// every page, dialogs, then the start-up on the first show) until the login
// dialog would open.
void BM_StartToLogin(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("start"));
    if (skipWithoutDatabase(state, url))
        return;
    UpToDateDb db(*url);
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    {
        ConnectionStore store(std::make_unique<QSettings>(settings, QSettings::IniFormat));
        store.setConnectionString(url->toString(true));
        store.WriteConnectionString();
    }
    for (auto _ : state) {
        QuietNotifier quiet;
        bool atLogin = false;
        Program program(
            quiet, [&](TDM&, Notifier&, RunValues&, QWidget*) { return atLogin = true, false; },
            std::make_unique<ConnectionStore>(std::make_unique<QSettings>(settings, QSettings::IniFormat)));
        program.start();
        while (!atLogin)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        program.mainWindow()->endProgram();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The share of the windows alone: the data module, the main window with
// every page built and shown, without a database.
void BM_MainWindowOnly(benchmark::State& state)
{
    for (auto _ : state) {
        QuietNotifier quiet;
        RunValues run;
        TDM dm(quiet);
        PageContext ctx{dm, quiet, run};
        TfrmMain window(ctx);
        window.show();
        QCoreApplication::processEvents();
    }
}

// What that stretch needs of the database: connect, the catalog query, the
// back-fill updates and default counts in one transaction, the System row.
void BM_StartToLoginBare(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto url = benchDatabaseUrl(int(state.range(0)), dir, QStringLiteral("start"));
    if (skipWithoutDatabase(state, url))
        return;
    UpToDateDb db(*url);
    for (auto _ : state) {
        Database conn(*url);
        conn.open();
        QSqlQuery q(conn.handle());
        q.exec(QStringLiteral("begin"));
        q.exec(conn.dialect().catalogQuery());
        while (q.next()) {
        }
        for (const char* column : {"KickIdx", "ServeFee", "ServeFeePerc", "AllowPin"})
            q.exec(QStringLiteral("update System set %1 = 0 where %1 is null").arg(QLatin1String(column)));
        q.exec(QStringLiteral("select (select count(*) from Users), (select count(*) from UserProfile), "
                              "(select count(*) from QTSelect), (select count(*) from QTDSelect), "
                              "(select count(*) from System)"));
        q.next();
        q.exec(QStringLiteral("commit"));
        q.exec(QStringLiteral("select * from System limit 1"));
        q.next();
        q.finish();
        conn.close();
    }
}
} // namespace

BENCHMARK(BM_StartToLogin)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLoginBare)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}

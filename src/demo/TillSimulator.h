#pragma once

#include "data/DbUrl.h"

#include <atomic>
#include <memory>
#include <QDate>
#include <QString>
#include <thread>
#include <vector>

// How the simulated tills trade: `stations` tills, each ringing up `rate`
// sales a second for `seconds` seconds on a connection of its own.
struct TillSimOptions {
    int stations = 1;
    double rate = 1;
    double seconds = 1;
    quint64 seed = 1;    // each till draws its sales from seed + its number
    int maxAttempts = 5; // a refused write is tried again up to this many times in all

    static constexpr int kMaxStations = 64;
    static constexpr double kMaxRate = 100;
    static constexpr double kMaxSeconds = 24 * 3600;
    // Why the options cannot be used, or an empty text.
    QString problem() const;
    // The sales each till rings up in the run.
    int salesPerStation() const;
};

// What a run did. Every sale attempted is either written or refused in the end.
struct TillSimResult {
    qint64 attempted = 0;            // sales rung up
    qint64 written = 0;              // sales committed
    qint64 refused = 0;              // sales given up after every attempt was refused
    qint64 retries = 0;              // attempts refused and tried again
    double elapsed = 0;              // seconds from the start to the last till's end
    std::vector<int> invoiceNumbers; // of the written sales, in no particular order
    QString lastError;               // the last refusal's text, if any

    // Adds another run's or till's sales (not its time).
    void add(const TillSimResult& other);
};

struct TillStation;

// Tills trading on a demo shop's database while other work goes on: each
// station writes whole sales (header, lines and tenders, as the demo writes
// them, and an account sale's debt on its debtor's balance) in one
// transaction each, numbered from the tills' invoice counter
// under the lock its update takes, on the current trading date. A write the
// database refuses (busy, a lost connection, a serialization failure) is
// rolled back and tried again a few times, as a till does, and counted.
class TillSimulator {
public:
    TillSimulator(DbUrl url, TillSimOptions options);
    ~TillSimulator();
    TillSimulator(const TillSimulator&) = delete;
    TillSimulator& operator=(const TillSimulator&) = delete;

    // Reads the shop (its items and trading date) and starts the tills.
    // Throws DemoError when the options are bad or the database holds no
    // demo shop, DbError when it cannot be read.
    void start();
    // Whether a till started is still trading.
    bool running() const;
    // Asks the tills to stop after the sale they are writing.
    void stop();
    // Waits for the tills to finish their run (or to stop) and sums them up.
    TillSimResult wait();
    // start() and wait().
    TillSimResult run();

private:
    DbUrl m_url;
    TillSimOptions m_options;
    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<TillStation>> m_stations;
    std::vector<std::thread> m_threads;
    qint64 m_started = 0; // steady clock, nanoseconds
};

// Identifying a finger among 500 enrolled users (BRINVOLT_FP_BENCH_USERS
// changes the number) on libfprint's storage test driver: the component's
// verification of a placed finger (its gallery from the cache, most recent
// first, the lock, the sequence check and the touch of the matched record)
// against the bare identify of the same scan against the same templates.
// Both include the driver's scan through its socket.
#include "BenchSupport.h"
#include "biometric/FPReader.h"
#include "biometric/FprintDevice.h"
#include "biometric/FpTrace.h"
#include "VirtualReader.h"

namespace {

int users()
{
    const int n = qEnvironmentVariableIntValue("BRINVOLT_FP_BENCH_USERS");
    return n > 0 ? n : 500;
}

QString finger(int i)
{
    return QStringLiteral("u%1").arg(i);
}

// The enrolled users: one print each, made by the driver, saved in a data file.
struct Scene {
    QTemporaryDir dir;
    VirtualReader reader;
    FprintDevice device;
    FPReader component{device};
    QList<QByteArray> templates;
    int verified = 0;

    bool build()
    {
        FpTrace::setFolder(dir.path());
        device.setTimeout(10000);
        if (device.readerCount() != 1 || !reader.send("SET_ENROLL_STAGES 1"))
            return false;
        for (int i = 0; i < users(); ++i) {
            QByteArray made;
            bool done = false;
            device.enrol(nullptr, [&](DeviceOutcome, const QByteArray& t) {
                made = t;
                done = true;
            });
            reader.scan(finger(i));
            if (!QTest::qWaitFor([&] { return done; }, 5000) || made.isEmpty())
                return false;
            templates << made;
        }
        component.callbacks.onVerify = [this](qint64, int) { ++verified; };
        component.callbacks.onStatus = [](int, const QString&) {};
        if (!component.load(dir.filePath(QStringLiteral("FPRDAT.DAT"))).ok())
            return false;
        FpLockFile lock;
        if (!component.store().acquireLock(lock).ok())
            return false;
        for (int i = 0; i < templates.size(); ++i)
            if (!component.store().saveData(1000 + i, 0, 0, templates[i]).ok())
                return false;
        return true;
    }
};
std::unique_ptr<Scene> scene;

// Spread over the users, so that most scans match far down the gallery.
int nextUser(int k)
{
    return (k * 7919 + 131) % users();
}

// Milliseconds of one bare identify, the best of five.
double bareMillis(Scene& s)
{
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        bool done = false;
        QElapsedTimer t;
        t.start();
        s.device.identify(s.templates, [&](DeviceOutcome, int) { done = true; });
        s.reader.scan(finger(nextUser(k)));
        QTest::qWaitFor([&] { return done; }, 5000);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void BM_IdentifyAmongUsers(benchmark::State& state)
{
    if (!scene) {
        scene = std::make_unique<Scene>();
        if (!scene->build()) {
            state.SkipWithError("the storage test driver did not enrol the users");
            return;
        }
    }
    Scene& s = *scene;
    const double bare = bareMillis(s);
    s.component.startVerification();
    double total = 0;
    int k = 0;
    for (auto _ : state) {
        const int before = s.verified;
        QElapsedTimer t;
        t.start();
        s.reader.scan(finger(nextUser(k++)));
        QTest::qWaitFor([&] { return s.verified > before; }, 5000);
        total += t.nsecsElapsed() / 1e6;
    }
    s.component.stopVerification();
    state.counters["users"] = users();
    reportRatio(state, total, bare);
}
BENCHMARK(BM_IdentifyAmongUsers)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { scene.reset(); });
}

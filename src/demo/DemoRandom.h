#pragma once

#include <QtGlobal>
#include <vector>

// The demo's own random numbers: SplitMix64, the same sequence for a seed on
// every platform and library (the standard distributions are not).
class DemoRandom {
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n (n > 0); the tiny modulo bias does not matter here.
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(next() % quint64(n)); }
    // lo <= result <= hi
    qint64 range(qint64 lo, qint64 hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // True with the chance of `perMille` in a thousand.
    bool chance(int perMille) { return below(1000) < perMille; }
    template <typename T> const T& pick(const std::vector<T>& v)
    {
        return v[std::size_t(below(qint64(v.size())))];
    }
    // An index chosen by the cumulative weights (each entry the running total).
    int weighted(const std::vector<qint64>& cumulative)
    {
        const qint64 r = below(cumulative.back());
        int lo = 0, hi = int(cumulative.size()) - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (cumulative[std::size_t(mid)] > r)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

private:
    quint64 m_state;
};

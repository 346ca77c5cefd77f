/*
 * Provides the record's size arithmetic, the conversion between local date-times and stored day
 * counts, and the cache's time index. The index texts sort the most recently stamped record last.
 */
#include "biometric/FpRecord.h"

#include <algorithm>
#include <cmath>

int FpRecord::templateCount() const
{
    return int(std::count_if(templates.cbegin(), templates.cend(),
                             [](const QByteArray& t) { return !t.isEmpty(); }));
}

quint32 FpRecord::computedLength() const
{
    // Empty templates still take a 2-byte length slot, so they count here even though
    // templateCount skips them.
    quint32 total = HeaderSize + 4 * quint32(userIds.size()) + 2 * quint32(templates.size());
    for (const QByteArray& t : templates)
        total += quint32(t.size());
    return total;
}

namespace FpTime {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double fromDateTime(const QDateTime& local)
{
    // Example: 1900-01-01 12:00 is 2 days after the epoch plus a fraction of 0.5, giving 2.5.
    const qint64 days = kEpoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the whole days count backwards but the time of day
    // still counts forwards: -1.25 is 29/12/1899 06:00.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime toDateTime(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3e6) // beyond year 9999: nothing sensible to show
        return QDateTime(kEpoch, QTime(0, 0));
    // The fraction is added forwards from the whole day, mirroring fromDateTime: -1.25 gives
    // 1899-12-29 plus 6 hours.
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double now()
{
    return fromDateTime(QDateTime::currentDateTime());
}
} // namespace FpTime

QString FpCache::indexText(int i) const
{
    const QString stamp =
        FpTime::toDateTime(entries.at(i).timestamp).toString(QStringLiteral("yyyyMMddHHmmss"));
    // Entry 7 gets the suffix 0000000007, so entries with equal stamps sort by cache index, and
    // entryOf can read it back from the last ten characters.
    return stamp + QStringLiteral(" %1").arg(i, 10, 10, QLatin1Char('0'));
}

void FpCache::rebuildIndex(bool stampedOnly)
{
    index.clear();
    for (int i = 0; i < entries.size(); ++i)
        if (!stampedOnly || entries.at(i).timestamp > 0)
            index << indexText(i);
    index.sort();
}

int FpCache::entryOf(const QString& indexText)
{
    return indexText.right(10).toInt();
}

int FpCache::mostRecent() const
{
    return index.isEmpty() ? -1 : entryOf(index.last());
}

void FpCache::clear()
{
    entries.clear();
    index.clear();
    sequence = 0;
}

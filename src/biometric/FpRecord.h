#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

// One template record of the data file: one person, up to 10 user ids (slot
// 0 is the one this program uses) and up to 10 finger templates (opaque bytes
// of the reader library; an empty entry holds no template).
struct FpRecord {
    static constexpr int HeaderSize = 40;
    static constexpr int MaxEntries = 10;
    static constexpr quint8 Active = 0;
    static constexpr quint8 Deleted = 1;

    qint64 offset = 0;    // where the record starts in the file
    quint32 length = 0;   // as stored: header, ids, lengths and templates
    double timestamp = 0; // days since 1899-12-30, time of day as fraction
    quint8 status = Active;
    QList<qint32> userIds;       // one per slot, -1 = empty slot
    QList<QByteArray> templates; // one per finger entry

    // A free record keeps only its length so that readers can step over it.
    bool isFree() const { return userIds.isEmpty(); }
    bool isDeleted() const { return status != Active; }
    bool holds(qint32 userId) const { return userIds.contains(userId); }
    int templateCount() const;
    // 40 + 4N + 2M + the templates' bytes.
    quint32 computedLength() const;
};

// Timestamps are stored as days since 1899-12-30 with the time as fraction.
namespace FpTime {
double fromDateTime(const QDateTime& local);
QDateTime toDateTime(double days);
double now();
} // namespace FpTime

// Which records a cache load keeps.
enum class FpCacheVariant {
    Matching,     // active records only (verification, duplicate check)
    Housekeeping, // active and deleted, no free records (GetInfo, pack)
    Full,         // every record: cache indexes equal record ordinals in the file
};

// The in-memory copy of the records a reader has loaded, with the index that
// orders them by time of last change or use.
struct FpCache {
    QList<FpRecord> entries;
    // Sorted texts "yyyymmddHHnnss %.10d" (timestamp, cache index); the last
    // one is the most recently changed or used record.
    QStringList index;
    // The sequence number of the file when the cache was loaded.
    qint32 sequence = 0;

    // The index text of entry i.
    QString indexText(int i) const;
    // Rebuilds and sorts the index; with stampedOnly, entries whose timestamp
    // is not above 0 (emptied by the duplicate check) are left out.
    void rebuildIndex(bool stampedOnly = false);
    // The cache index an index text names.
    static int entryOf(const QString& indexText);
    // The cache index of the last (most recent) index entry, or -1.
    int mostRecent() const;
    void clear();
};

// The store's operations that change records, and the listings.
#include "biometric/FpFile.h"
#include "biometric/FpFormat.h"
#include "biometric/FpRecordIo.h"
#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"

#include <QLocale>

using FpRecordIo::guarded;

namespace {
// What an operation answers when the store is busy loading: nothing done.
FpResult nothingDone()
{
    // Failed with an empty payload; deleteUser, packDataFile and touchRecord answer this without
    // opening the file.
    return {FpStatus::Failed, {}};
}

// Checks run in a fixed order: an unloaded store answers NotLoaded even for a bad id, and any id
// of zero or below is BadUserId.
FpResult checkUser(bool loaded, qint32 userId)
{
    if (!loaded)
        return FpResult::of(FpStatus::NotLoaded);
    if (userId <= 0)
        return FpResult::of(FpStatus::BadUserId);
    return FpResult::success();
}

// The data file opened for a change, read whole; it must hold its header.
FpResult openForChange(FpFile& file, QByteArray& bytes)
{
    const FpResult r = file.openAndReadAll(FpFile::Access::Write, bytes);
    // A successful read that is shorter than the header is reported as Corrupt; a failed open or
    // read passes its own result through unchanged.
    if (r.ok() && bytes.size() < FpFormat::FileHeaderSize)
        return FpResult::of(FpStatus::Corrupt);
    return r;
}

FpResult freeAsWiped(FpFile& file, const FpRecord& record)
{
    // Frees the record through FpRecordIo and marks it Deleted; wipeRecordLocked and the
    // all-slots-empty case of wipeUserId both use it.
    return FpRecordIo::freeRecord(file, record, FpRecord::Deleted, 0);
}
} // namespace

// Reads the whole file, then walks the records starting just past the header. parseRecord moves
// offset to the next record, and a parse failure ends the walk with that failure. Only the first
// non-free record that match accepts is changed. The sequence is bumped when a change ran or
// bumpAlways is set, so with bumpAlways and no match the file still gets a new sequence. The close
// always runs, but its result is returned only when every earlier step succeeded; otherwise the
// first failure is returned.
FpResult FpStore::changeFirstRecord(const std::function<bool(const FpRecord&)>& match,
                                    const std::function<FpResult(FpFile&, FpRecord&)>& change,
                                    bool bumpAlways) const
{
    FpFile file(m_dataFile, hooks);
    QByteArray bytes;
    FpResult r = openForChange(file, bytes);
    bool changed = false;
    for (qint64 offset = FpFormat::FileHeaderSize; r.ok() && offset < bytes.size();) {
        FpRecord record;
        r = FpFormat::parseRecord(bytes, offset, record, offset);
        if (r.ok() && !record.isFree() && match(record)) {
            r = change(file, record);
            changed = true;
            break;
        }
    }
    if (r.ok() && (changed || bumpAlways))
        r = FpRecordIo::bumpSequence(file);
    const FpResult closed = file.close(2);
    return r.ok() ? closed : r;
}

FpResult FpStore::setRecordStatus(qint32 userId, quint8 status)
{
    // The user check runs before underLock is entered, so a bad call is refused without taking the
    // lock.
    const FpResult r = guarded([&] {
        if (FpResult c = checkUser(m_loaded, userId); !c.ok())
            return c;
        return underLock([&] {
            // bumpAlways is true, so deleting or undeleting an id that no record holds still bumps
            // the sequence and reports the close's result rather than an unknown-user status.
            return changeFirstRecord([&](const FpRecord& rec) { return rec.holds(userId); },
                                     [&](FpFile& file, FpRecord& rec) {
                                         rec.timestamp = FpTime::now();
                                         rec.status = status;
                                         return FpRecordIo::rewriteHeader(file, rec);
                                     },
                                     true);
        });
    });
    return reportFailure(r);
}

// DeleteUser
FpResult FpStore::deleteUser(qint32 userId)
{
    // While the store is busy loading, delete answers Failed at once and writes no trace line.
    if (m_busy)
        return nothingDone();
    FpTrace::line(QStringLiteral("DeleteUser: Code %1").arg(userId));
    return setRecordStatus(userId, FpRecord::Deleted);
}

// UnDeleteUser
FpResult FpStore::unDeleteUser(qint32 userId)
{
    FpTrace::line(QStringLiteral("UnDeleteUser: Code %1 (0)").arg(userId));
    return setRecordStatus(userId, FpRecord::Active);
}

// WipeRecord
FpResult FpStore::wipeRecord(qint32 userId)
{
    FpTrace::line(QStringLiteral("WipeRecord: Code %1").arg(userId));
    const FpResult r = guarded([&] {
        if (FpResult c = checkUser(m_loaded, userId); !c.ok())
            return c;
        return underLock([&] { return wipeRecordLocked(userId); });
    });
    return reportFailure(r);
}

FpResult FpStore::wipeRecordLocked(qint32 userId)
{
    // Repeats wipeRecord's checks, so a direct call with an unloaded store or a bad id is refused
    // here too.
    if (FpResult c = checkUser(m_loaded, userId); !c.ok())
        return c;
    return guarded([&] {
        return changeFirstRecord([&](const FpRecord& rec) { return rec.holds(userId); }, freeAsWiped, true);
    });
}

// Wipeuserid: slot 0 only.
FpResult FpStore::wipeUserId(qint32 userId)
{
    FpTrace::line(QStringLiteral("Wipeuserid: Code %1 (0)").arg(userId));
    const FpResult r = guarded([&] {
        if (FpResult c = checkUser(m_loaded, userId); !c.ok())
            return c;
        return underLock([&] {
            // Matches on slot 0 alone, unlike rec.holds. bumpAlways is false, so the sequence is
            // not bumped when nothing matched.
            return changeFirstRecord([&](const FpRecord& rec) { return rec.userIds.first() == userId; },
                                     [](FpFile& file, FpRecord& rec) {
                                         rec.userIds[0] = -1;
                                         // Example: ids {7, -1} become {-1, -1}, every slot is
                                         // empty, and the record is freed. Ids {7, 12} become {-1,
                                         // 12}, and the record is rewritten in place with a fresh
                                         // timestamp.
                                         if (rec.userIds.count(-1) == rec.userIds.size())
                                             return freeAsWiped(file, rec);
                                         rec.timestamp = FpTime::now();
                                         // Same length: header and ids rewritten, templates untouched.
                                         return FpRecordIo::rewriteRecord(file, rec);
                                     },
                                     false);
        });
    });
    return reportFailure(r);
}

// PackDataFile: the packed file is written whole next to the old one and
// renamed over it, so a crash leaves one of the two, never a mix.
FpResult FpStore::packDataFile()
{
    if (m_busy)
        return nothingDone();
    FpTrace::line(QStringLiteral("PackDataFile ") + m_dataFile);
    const FpResult r = guarded([&] {
        if (!m_loaded)
            return FpResult::of(FpStatus::NotLoaded);
        return underLock([&] {
            FpFile file(m_dataFile, hooks);
            QByteArray bytes;
            FpCache kept;
            FpResult result = openForChange(file, bytes);
            // The file is parsed in full while it is open for writing, so the kept entries
            // describe exactly the bytes just read.
            if (result.ok())
                result = FpFormat::parseFile(bytes, FpCacheVariant::Housekeeping, kept);
            if (result.ok()) {
                // The packed header carries the old sequence plus one, so a cache that holds the
                // old sequence sees the file as changed. Each kept entry's bytes are copied
                // verbatim, in order, from its offset and length.
                QByteArray packed = FpFormat::fileHeader(kept.sequence + 1);
                for (const FpRecord& rec : std::as_const(kept.entries))
                    packed += bytes.mid(rec.offset, rec.length);
                result = FpIo::replaceFile(m_dataFile, packed);
            }
            // The old file is closed only after the replacement has been written, and a replace
            // failure is reported ahead of the close result.
            const FpResult closed = file.close(2);
            return result.ok() ? closed : result;
        });
    });
    return reportFailure(r);
}

// GetInfo
FpResult FpStore::getInfo() const
{
    if (!m_loaded)
        return reportFailure(FpResult::of(FpStatus::NotLoaded));
    FpCache cache;
    if (FpResult r = loadCache(FpCacheVariant::Housekeeping, cache); !r.ok())
        return reportFailure(r);
    const QLocale locale;
    QString text;
    // Each entry gives one CRLF-ended line: the date in the locale's short format, the time, D or
    // A, the ids, then the template sizes in bytes. Example: ids {7, 12} with one 512-byte
    // template give "... A {   7   12 } { 512 }".
    for (const FpRecord& rec : std::as_const(cache.entries)) {
        const QDateTime at = FpTime::toDateTime(rec.timestamp);
        text += locale.toString(at.date(), QLocale::ShortFormat) + at.toString(QStringLiteral(" HH:mm:ss"));
        text += rec.isDeleted() ? QStringLiteral(" D") : QStringLiteral(" A");
        text += QStringLiteral(" {");
        for (qint32 id : rec.userIds)
            text += QStringLiteral("%1 ").arg(id, 4);
        text += QStringLiteral("} { ");
        for (const QByteArray& t : rec.templates)
            text += QString::number(t.size()) + u' ';
        text += QStringLiteral("}\r\n");
    }
    return {FpStatus::Success, text};
}

// IsUserEnrolled
FpResult FpStore::isUserEnrolled(qint32 userId) const
{
    FpTrace::line(QStringLiteral("GetInfo"));
    if (!m_loaded)
        return reportFailure(FpResult::of(FpStatus::NotLoaded));
    FpCache cache;
    if (FpResult r = loadCache(FpCacheVariant::Matching, cache); !r.ok())
        return reportFailure(r);
    // A record that holds the id but has no templates does not count; if no record qualifies, the
    // answer is UnknownUser.
    for (const FpRecord& rec : std::as_const(cache.entries))
        if (rec.holds(userId) && rec.templateCount() > 0)
            return FpResult::success();
    return FpResult::of(FpStatus::UnknownUser);
}

// The verification's touch of the record it matched.
FpResult FpStore::touchRecord(FpCache& cache, int entry)
{
    // An index outside the cache answers Failed. The entry that cache.mostRecent() names is
    // skipped and reported as success without any write.
    if (entry < 0 || entry >= cache.entries.size())
        return nothingDone();
    if (entry == cache.mostRecent())
        return FpResult::success();
    return guarded([&] {
        FpRecord& cached = cache.entries[entry];
        FpFile file(m_dataFile, hooks);
        QByteArray bytes;
        FpResult r = openForChange(file, bytes);
        FpRecord onFile;
        qint64 next = 0;
        // The record is reparsed at its cached offset and touched only when its ids still match,
        // so a stale offset cannot overwrite a different record. On a mismatch nothing is written
        // and the close result is returned.
        if (r.ok() && cached.offset >= FpFormat::FileHeaderSize &&
            FpFormat::parseRecord(bytes, cached.offset, onFile, next).ok() &&
            onFile.userIds == cached.userIds) {
            // before is the file's sequence prior to the bump. If the cache held that same value,
            // it moves to after; otherwise it keeps its older value, so a later check still sees
            // changes made by others.
            const qint32 before = FpFormat::sequenceOf(bytes);
            qint32 after = 0;
            onFile.timestamp = FpTime::now();
            r = FpRecordIo::rewriteHeader(file, onFile);
            if (r.ok())
                r = FpRecordIo::bumpSequence(file, &after);
            if (r.ok()) {
                cached.timestamp = onFile.timestamp;
                // Still current: the cache need not be reloaded for our own touch.
                if (cache.sequence == before)
                    cache.sequence = after;
                // Rebuilt only after a successful write, because the cached timestamp has changed.
                cache.rebuildIndex();
            }
        }
        const FpResult closed = file.close(2);
        return r.ok() ? closed : r;
    });
}

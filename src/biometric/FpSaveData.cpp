// SaveData: the end of an enrolment writes the user's record.
#include "biometric/FpFile.h"
#include "biometric/FpFormat.h"
#include "biometric/FpRecordIo.h"
#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"

using FpRecordIo::guarded;

namespace {
constexpr int MaxTemplateBytes = 0xFFFF; // a template's length is 16 bits

FpResult checkArguments(bool loaded, qint32 userId, int slot, int finger, const QByteArray& templ)
{
    if (!loaded)
        return FpResult::of(FpStatus::NotLoaded);
    if (userId <= 0)
        return FpResult::of(FpStatus::BadUserId);
    if (slot < 0 || slot >= FpRecord::MaxEntries)
        return FpResult::of(FpStatus::BadSlot);
    if (finger >= FpRecord::MaxEntries)
        return FpResult::of(FpStatus::BadFinger);
    if (templ.isEmpty() || templ.size() > MaxTemplateBytes)
        return FpResult::of(FpStatus::Failed);
    return FpResult::success();
}

// The record the template goes into: the one the duplicate check matched
// (same user ids), else the first that holds the user id.
int findRecord(const FpCache& full, qint32 userId, const std::optional<QList<qint32>>& matchedUserIds)
{
    for (int i = 0; i < full.entries.size(); ++i) {
        const FpRecord& rec = full.entries.at(i);
        if (rec.isFree())
            continue;
        if (matchedUserIds ? rec.userIds == *matchedUserIds : rec.holds(userId))
            return i;
    }
    return -1;
}

FpResult putTemplate(FpRecord& rec, qint32 userId, int slot, int finger, const QByteArray& templ)
{
    while (rec.userIds.size() < slot + 1)
        rec.userIds << -1;
    rec.userIds[slot] = userId;
    if (finger < 0) {
        if (rec.templates.size() >= FpRecord::MaxEntries)
            return FpResult::of(FpStatus::BadFinger);
        rec.templates << templ;
    } else {
        while (rec.templates.size() < finger + 1)
            rec.templates << QByteArray();
        rec.templates[finger] = templ;
    }
    rec.length = rec.computedLength();
    rec.timestamp = FpTime::now();
    return FpResult::success();
}

void traceSaved(const FpRecord& rec)
{
    QStringList codes;
    for (int slot = 0; slot < rec.userIds.size(); ++slot)
        if (rec.userIds.at(slot) != -1)
            codes << QStringLiteral("%1(%2)").arg(rec.userIds.at(slot)).arg(slot);
    FpTrace::line(QStringLiteral("  Updated Data:-"));
    FpTrace::line(QStringLiteral("    Code: ") + codes.join(QStringLiteral(", ")));
    FpTrace::line(QStringLiteral("    #Fingerprints: %1").arg(rec.templateCount()));
    FpTrace::line(QStringLiteral("    Status: ") +
                  (rec.isDeleted() ? QStringLiteral("Deleted") : QStringLiteral("Active")));
}
} // namespace

FpResult FpStore::saveData(qint32 userId, int slot, int finger, const QByteArray& templ,
                           const std::optional<QList<qint32>>& matchedUserIds, FpCache* callerCache)
{
    FpTrace::line(QStringLiteral("  SaveData"));
    if (FpResult c = checkArguments(m_loaded, userId, slot, finger, templ); !c.ok())
        return c;
    FpResult r = guarded([&] {
        FpFile file(m_dataFile, hooks);
        QByteArray bytes;
        FpCache full;
        FpResult result = file.openAndReadAll(FpFile::Access::Write, bytes);
        if (result.ok() && bytes.size() <= FpFormat::FileHeaderSize) {
            const qint32 sequence =
                bytes.size() == FpFormat::FileHeaderSize ? FpFormat::sequenceOf(bytes) : 0;
            bytes = FpFormat::fileHeader(sequence);
            result = file.writeAt(0, bytes);
        }
        if (result.ok())
            result = FpFormat::parseFile(bytes, FpCacheVariant::Full, full);
        int found = result.ok() ? findRecord(full, userId, matchedUserIds) : -1;
        if (found >= 0 && full.entries.at(found).isDeleted()) {
            // A deleted record is not brought back: it is wiped and the user gets a new one.
            result = FpRecordIo::freeRecord(file, full.entries.at(found), FpRecord::Deleted, 0);
            found = -1;
        }
        FpRecord rec = found >= 0 ? full.entries.at(found) : FpRecord{};
        // A new record given no finger entry holds just the one template.
        if (result.ok())
            result = putTemplate(rec, userId, slot, found >= 0 ? finger : qMax(finger, 0), templ);
        if (result.ok())
            result = writeSavedRecord(file, full, found, rec, bytes.size());
        if (result.ok()) {
            traceSaved(rec);
            result = FpRecordIo::bumpSequence(file);
        }
        const FpResult closed = file.close(2);
        return result.ok() ? closed : result;
    });
    if (r.ok()) {
        FpTrace::line(QStringLiteral("  SaveData Done"));
        r = loadCache(FpCacheVariant::Matching, callerCache ? *callerCache : m_cache);
    }
    return r;
}

// A new record is appended; a changed record of the same length is
// rewritten in place; one whose length changed is appended anew before its
// old place is freed, so that the user is never without a valid record.
FpResult FpStore::writeSavedRecord(FpFile& file, const FpCache& full, int found, const FpRecord& record,
                                   qint64 endOfFile) const
{
    FpRecord rec = record;
    if (found >= 0 && full.entries.at(found).length == rec.length)
        return FpRecordIo::rewriteRecord(file, rec);
    rec.offset = endOfFile;
    if (FpResult r = FpRecordIo::appendRecord(file, endOfFile, rec); !r.ok() || found < 0)
        return r;
    return FpRecordIo::freeRecord(file, full.entries.at(found), FpRecord::Active, FpTime::now());
}

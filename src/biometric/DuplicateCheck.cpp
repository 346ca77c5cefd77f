/*
 * Works out an enrolment's duplicate check on a cache of fingerprint records. It finds the user's
 * kept record and the records to clear, and orders the remaining active records for comparison. It
 * decides the outcome from the matched record. It also lists which user ids to wipe so that
 * exactly the records to clear are freed.
 */
#include "biometric/DuplicateCheck.h"

#include <algorithm>

namespace DuplicateCheck {

UserRecords findUserRecords(const FpCache& cache, qint32 userId)
{
    UserRecords found;
    for (int i = 0; i < cache.entries.size(); ++i) {
        const FpRecord& r = cache.entries[i];
        if (r.isFree() || !r.holds(userId))
            continue;
        // Example: the user's id sits in entries 2 (deleted), 5 and 7. Entry 2 goes to toClear, 5
        // becomes userRecord and 7 goes to toClear.
        if (found.userRecord < 0 && !r.isDeleted())
            found.userRecord = i;
        else
            found.toClear << i;
    }
    return found;
}

QList<int> galleryOrder(const FpCache& cache, const QList<int>& cleared)
{
    QList<int> order;
    // The index is walked from its end. Entries that are out of range, cleared, free or deleted
    // are skipped.
    for (auto it = cache.index.crbegin(); it != cache.index.crend(); ++it) {
        const int entry = FpCache::entryOf(*it);
        if (entry < 0 || entry >= cache.entries.size() || cleared.contains(entry))
            continue;
        const FpRecord& r = cache.entries[entry];
        if (!r.isFree() && !r.isDeleted())
            order << entry;
    }
    return order;
}

Result decide(const FpCache& cache, int userRecord, int fingerRecord)
{
    Result result;
    if (fingerRecord < 0) {
        result.outcome = userRecord < 0 ? Outcome::NewRecord : Outcome::UpdateRecord;
        return result;
    }
    if (fingerRecord == userRecord) {
        result.outcome = Outcome::AlreadyEnrolled;
        return result;
    }
    result.outcome = Outcome::OtherUser;
    const QList<qint32>& ids = cache.entries[fingerRecord].userIds;
    // A matched record holding no ids gives -1.
    result.otherUserId = ids.isEmpty() ? -1 : ids.first();
    return result;
}

QList<qint32> idsToWipe(const FpCache& cache, const QList<int>& toClear)
{
    // These are all non-free records sorted by file offset, the order in which a wipe finds the
    // first record holding an id.
    QList<int> byOffset;
    for (int i = 0; i < cache.entries.size(); ++i)
        if (!cache.entries[i].isFree())
            byOffset << i;
    std::sort(byOffset.begin(), byOffset.end(),
              [&](int a, int b) { return cache.entries[a].offset < cache.entries[b].offset; });
    QList<qint32> ids;
    for (int entry : toClear)
        for (qint32 id : cache.entries[entry].userIds)
            if (id >= 0 && !ids.contains(id))
                ids << id;
    QList<qint32> wipes;
    QList<int> freed; // a wipe frees the whole record, whichever of its ids named it
    // Example: id 9 is in A (offset 0, to clear), B (offset 100, kept) and C (offset 200, to
    // clear). 9 is wiped once and frees A; the walk then stops at B. C is freed only if another of
    // its ids reaches it before any kept record.
    for (qint32 id : ids) {
        // Records holding the id, in file order: wipe while the first is one to clear.
        for (int entry : byOffset) {
            if (freed.contains(entry) || !cache.entries[entry].holds(id))
                continue;
            if (!toClear.contains(entry))
                break;
            wipes << id;
            freed << entry;
        }
    }
    return wipes;
}

} // namespace DuplicateCheck

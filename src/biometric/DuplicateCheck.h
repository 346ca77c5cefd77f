#pragma once

#include "biometric/FpRecord.h"

#include <QList>

// The duplicate check of an enrolment, on a cache of the active and deleted
// records. The reader compares one confirming scan with the gallery of the
// remaining active records, newest first; the first that matches is the
// finger's record.
namespace DuplicateCheck {

// The enrolling user's records: the first active one is the user's record;
// every further one and every deleted one is to be cleared.
struct UserRecords {
    int userRecord = -1;
    QList<int> toClear;
};
UserRecords findUserRecords(const FpCache& cache, qint32 userId);

// The active entries left after clearing, most recently used first: the
// order in which a scan is compared with them.
QList<int> galleryOrder(const FpCache& cache, const QList<int>& cleared);

enum class Outcome {
    NewRecord,       // nobody holds the finger and the user has no record: append one
    UpdateRecord,    // the user's record takes the new template
    AlreadyEnrolled, // the user's own record already holds this finger: nothing to write
    OtherUser,       // the finger belongs to somebody else: refused
};
struct Result {
    Outcome outcome = Outcome::NewRecord;
    qint32 otherUserId = -1; // OtherUser: the first user id of the finger's record
};
// fingerRecord: the cache entry whose template the scan matched, or -1.
Result decide(const FpCache& cache, int userRecord, int fingerRecord);

// The user ids to wipe from the file, one wipe each, so that exactly the
// records to clear are freed: a wipe frees the first record in the file that
// holds the id, so an id is wiped only as often as records to clear come
// before the first record that must stay.
QList<qint32> idsToWipe(const FpCache& cache, const QList<int>& toClear);

} // namespace DuplicateCheck

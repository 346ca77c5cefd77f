/*
 * Tests the decisions made when a fingerprint is enrolled against the cached records of the data
 * file. They cover which of a user's records stays and which are cleared, the order in which
 * active records are compared, which of five outcomes a pair of record indexes gives, and which
 * user ids must be wiped to clear records. record builds an FpRecord with one template taken from
 * its offset and a length computed from its fields. cacheOf places records in an FpCache and
 * rebuilds its index, which the checks depend on.
 */
#include "biometric/DuplicateCheck.h"

#include <gtest/gtest.h>

namespace {

FpRecord record(qint64 offset, QList<qint32> ids, double timestamp, quint8 status = FpRecord::Active)
{
    FpRecord r;
    r.offset = offset;
    r.userIds = std::move(ids);
    r.timestamp = timestamp;
    r.status = status;
    r.templates = {QByteArray("t") + QByteArray::number(offset)};
    // The length is computed only after the templates are set, so it matches the record's
    // contents.
    r.length = r.computedLength();
    return r;
}

FpCache cacheOf(QList<FpRecord> records)
{
    FpCache cache;
    cache.entries = std::move(records);
    // The index is rebuilt after the entries are filled. Gallery order and the most recent record
    // are read from it.
    cache.rebuildIndex();
    return cache;
}

TEST(DuplicateCheckTest, TheUsersFirstActiveRecordStaysAndTheRestIsCleared)
{
    struct Case {
        const char* what;
        QList<FpRecord> records;
        int userRecord;
        QList<int> toClear;
    };
    // userRecord is the index of user 7's first active record, or -1 if there is none. toClear
    // lists every other record holding 7, deleted ones included. In the third case, index 1 stays,
    // and index 0 (deleted) and index 2 (shared with user 3) are cleared.
    const Case cases[] = {
        {"no record", {record(12, {5}, 45000)}, -1, {}},
        {"one record", {record(12, {5}, 45000), record(100, {7}, 45001)}, 1, {}},
        {"a deleted one first",
         {record(12, {7}, 45000, FpRecord::Deleted), record(100, {7}, 45001), record(200, {3, 7}, 45002)},
         1,
         {0, 2}},
        {"only deleted", {record(12, {7}, 45000, FpRecord::Deleted)}, -1, {0}},
    };
    for (const Case& c : cases) {
        const DuplicateCheck::UserRecords found = DuplicateCheck::findUserRecords(cacheOf(c.records), 7);
        EXPECT_EQ(found.userRecord, c.userRecord) << c.what;
        EXPECT_EQ(found.toClear, c.toClear) << c.what;
    }
}

TEST(DuplicateCheckTest, GalleryRunsFromTheMostRecentActiveRecord)
{
    const FpCache cache =
        cacheOf({record(12, {1}, 45000), record(100, {2}, 45003), record(200, {3}, 45004, FpRecord::Deleted),
                 record(300, {4}, 45002), record(400, {5}, 45001)});
    // Active records are listed newest first: 45003 (index 1), 45002 (3), 45001 (4), 45000 (0).
    // The deleted index 2 is left out, and an index passed as the second argument is dropped.
    EXPECT_EQ(DuplicateCheck::galleryOrder(cache, {}), QList<int>({1, 3, 4, 0}));
    EXPECT_EQ(DuplicateCheck::galleryOrder(cache, {3}), QList<int>({1, 4, 0}));
}

TEST(DuplicateCheckTest, FiveOutcomes)
{
    const FpCache cache =
        cacheOf({record(12, {5, 6}, 45000), record(100, {7}, 45001), record(200, {9}, 45002)});
    struct Case {
        const char* what;
        int userRecord;
        int fingerRecord;
        DuplicateCheck::Outcome outcome;
        qint32 otherUserId;
    };
    using O = DuplicateCheck::Outcome;
    // The reported other user is the first id of the finger's record: record 0 holds 5 and 6, so 5
    // is given. A user record with no finger record means the user's record is updated, and the
    // same index on both sides means already enrolled.
    const Case cases[] = {
        {"neither", -1, -1, O::NewRecord, -1},
        {"finger of somebody else, user without record", -1, 0, O::OtherUser, 5},
        {"user's record, finger unknown", 1, -1, O::UpdateRecord, -1},
        {"same record", 1, 1, O::AlreadyEnrolled, -1},
        {"different records", 1, 2, O::OtherUser, 9},
    };
    for (const Case& c : cases) {
        const DuplicateCheck::Result r = DuplicateCheck::decide(cache, c.userRecord, c.fingerRecord);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.otherUserId, c.otherUserId) << c.what;
    }
}

// A wipe frees the first record in the file holding the id: a record to clear
// behind the user's own record cannot be reached that way and is left alone.
TEST(DuplicateCheckTest, WipesNeverReachTheRecordThatStays)
{
    struct Case {
        const char* what;
        QList<FpRecord> records;
        QList<int> toClear;
        QList<qint32> wipes;
    };
    // In the second case no wipe is listed, because a wipe of 7 would free the user's own record
    // at index 0. In the fourth case, wiping 7 frees record 0, and record 1 holds only 9, so it
    // needs a wipe of 9.
    const Case cases[] = {
        {"deleted copy before the user's record",
         {record(12, {7}, 1, FpRecord::Deleted), record(100, {7}, 2)},
         {0},
         {7}},
        {"copy after the user's record",
         {record(12, {7}, 2), record(100, {7}, 1, FpRecord::Deleted)},
         {1},
         {}},
        {"two copies first, then the user's",
         {record(12, {7}, 1), record(50, {7}, 1), record(100, {7}, 2)},
         {0, 1},
         {7, 7}},
        {"one wipe frees a record of two ids",
         {record(12, {7, 9}, 1, FpRecord::Deleted), record(50, {9}, 1, FpRecord::Deleted),
          record(100, {7}, 2)},
         {0, 1},
         {7, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DuplicateCheck::idsToWipe(cacheOf(c.records), c.toClear), c.wipes) << c.what;
}

} // namespace

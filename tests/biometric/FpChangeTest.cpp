/*
 * Tests FpStore's changes to a version-3 data file. Each test loads bytes built by the FpBytes
 * helpers, calls store operations and compares the whole file with an expected layout. It reads
 * back any timestamp the store set to "now" with stampAt, since such a value cannot be predicted.
 * Expected offsets come from the record layout: a 40-byte header, 4 bytes per id, 2 per template
 * length, then the templates. So {7} with "abc" is 40 + 4 + 2 + 3 = 49 bytes, and a file's first
 * record starts after the 12-byte header.
 */
#include "FpFixture.h"

#include <csignal>
#include <QLocale>
#include <sys/resource.h>

namespace {
using ChangeTest = FpFixture;

// The file with the sequence number replaced, to compare what else changed.
QByteArray withSequence(QByteArray file, qint32 sequence)
{
    // The header is the 8-byte signature and the 4-byte sequence, so everything from byte 12 on is
    // kept.
    return fileHeader("VANTREL3", sequence) + file.mid(12);
}

TEST_F(ChangeTest, SaveDataAppendsANewRecordAndRaisesTheSequence)
{
    ASSERT_TRUE(loadWith(v3File({{{3}, {"abc"}}}, 5)).ok());
    const QByteArray t = templ(64, 9);
    const FpResult r = store.saveData(7, 0, 0, t);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QByteArray file = bytes();
    // The new record follows the header and the 49-byte record of user 3.
    const qint64 at = 12 + 49;
    EXPECT_EQ(file, v3File({{{3}, {"abc"}}, {{7}, {t}, stampAt(file, at)}}, 6));
    EXPECT_GT(stampAt(file, at), 40000);
    ASSERT_EQ(store.cache().entries.size(), 2) << "the matching cache is reloaded";
    EXPECT_EQ(store.cache().sequence, 6);
}

TEST_F(ChangeTest, SaveDataOfTheSameLengthRewritesTheRecordInPlace)
{
    // The new template has the old one's 64 bytes, so the record is rewritten at offset 12 and
    // only the sequence moves from 0 to 1.
    ASSERT_TRUE(loadWith(v3File({{{7}, {templ(64, 1)}}, {{8}, {"x"}}})).ok());
    const QByteArray t = templ(64, 2);
    ASSERT_TRUE(store.saveData(7, 0, 0, t).ok());
    const QByteArray file = bytes();
    EXPECT_EQ(file, v3File({{{7}, {t}, stampAt(file, 12)}, {{8}, {"x"}}}, 1));
}

TEST_F(ChangeTest, NewLengthLeavesAZeroFreeRecordAndPackRemovesItButKeepsDeletedOnes)
{
    const QByteArray old = templ(64, 1), fresh = templ(80, 2);
    ASSERT_TRUE(loadWith(v3File({{{7}, {old}}, {{8}, {"x"}}})).ok());
    ASSERT_TRUE(store.saveData(7, 0, 0, fresh).ok());
    QByteArray file = bytes();
    // The old record is 40 + 4 + 2 + 64 = 110 bytes and user 8's is 40 + 4 + 2 + 1 = 47, so the
    // moved record starts after both.
    const qint64 moved = 12 + 110 + 47;
    // The old extent: a free record of the old length, zeros after its header.
    EXPECT_EQ(file.mid(12, 110), freeRecord(110, stampAt(file, 12), 0));
    EXPECT_EQ(file.mid(moved), record({{7}, {fresh}, stampAt(file, moved)}));
    EXPECT_EQ(sequenceIn(file), 1);

    // Deleting sets the status byte at offset 16 of user 8's record to 1.
    ASSERT_TRUE(store.deleteUser(8).ok());
    file = bytes();
    const QByteArray deleted8 = file.mid(12 + 110, 47);
    EXPECT_EQ(deleted8.at(16), 1);
    ASSERT_TRUE(store.packDataFile().ok());
    // Three changes give sequence 3. Pack drops the status-0 free record but keeps the status-1
    // record of user 8.
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 3) + deleted8 + file.mid(moved));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ChangeTest, DeleteAndUndeleteChangeOnlyTheStatusAndAnUnknownIdOnlyTheSequence)
{
    const QByteArray start = v3File({{{7, 9}, {"abc"}}, {{9}, {"d"}}}, 10);
    ASSERT_TRUE(loadWith(start).ok());

    // An id in no record changes no record, but still raises the sequence from 10 to 11.
    ASSERT_TRUE(store.deleteUser(123).ok());
    EXPECT_EQ(bytes(), withSequence(start, 11));

    // User 9 sits in slot 1 of the first record, and only that record is marked, with a new stamp.
    ASSERT_TRUE(store.deleteUser(9).ok()); // the first record holding 9, in any slot
    QByteArray file = bytes();
    EXPECT_EQ(file, withSequence(v3File({{{7, 9}, {"abc"}, stampAt(file, 12), 1}, {{9}, {"d"}}}), 12));
    // User 7 shares the deleted record, so it no longer counts as enrolled.
    EXPECT_EQ(store.isUserEnrolled(7).status, FpStatus::UnknownUser);

    // Undeleting clears the same status byte, at 12 + 16 for the first record, and raises the
    // sequence to 13.
    ASSERT_TRUE(store.unDeleteUser(7).ok());
    file = bytes();
    EXPECT_EQ(file.at(12 + 16), 0);
    EXPECT_EQ(sequenceIn(file), 13);
    EXPECT_EQ(store.isUserEnrolled(7).status, FpStatus::Success);
}

TEST_F(ChangeTest, WipeRecordLeavesAFreeRecordOfTheSameLength)
{
    // Record 7 is 40 + 4 + 2 + 6 = 52 bytes long.
    ASSERT_TRUE(loadWith(v3File({{{7}, {"abcdef"}}, {{8}, {"x"}}}, 1)).ok());
    ASSERT_TRUE(store.wipeRecord(7).ok());
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 2) + freeRecord(52, 0, 1) + record({{8}, {"x"}}));
    // Unlike wipeUserId below, wiping an id that is in no record still raises the sequence, from 2
    // to 3.
    ASSERT_TRUE(store.wipeRecord(99).ok());
    EXPECT_EQ(sequenceIn(bytes()), 3);
}

TEST_F(ChangeTest, WipeUserIdEmptiesSlotZeroAndFreesARecordLeftWithoutIds)
{
    // Records are 52, 52 and 48 bytes long; a record with two ids takes 8 bytes for them.
    ASSERT_TRUE(loadWith(v3File({{{9, 7}, {"ab"}}, {{7, 5}, {"cd"}}, {{7}, {"ef"}}})).ok());
    // 7 in slot 1 of the first record is not slot 0: the second record is the one.
    ASSERT_TRUE(store.wipeUserId(7).ok());
    QByteArray file = bytes();
    // Slot 0 becomes -1, and the record stays because id 5 remains.
    EXPECT_EQ(file, v3File({{{9, 7}, {"ab"}}, {{-1, 5}, {"cd"}, stampAt(file, 12 + 52)}, {{7}, {"ef"}}}, 1));

    // The second call finds 7 in slot 0 of the third record, its only id, so that 48-byte record
    // at 12 + 52 + 52 is freed.
    ASSERT_TRUE(store.wipeUserId(7).ok());
    file = bytes();
    EXPECT_EQ(file.mid(12 + 104), freeRecord(48, 0, 1));
    ASSERT_TRUE(store.wipeUserId(42).ok());
    EXPECT_EQ(sequenceIn(bytes()), 2) << "nothing changed, no new sequence";
}

TEST_F(ChangeTest, SaveDataFindsTheRecordToUpdate)
{
    const QByteArray t = templ(3, 'n');
    const QByteArray head = fileHeader("VANTREL3", 1);
    constexpr int second = 12 + 49; // after one record of user 7 with "aaa"
    struct Case {
        const char* what;
        QList<Rec> records;
        std::optional<QList<qint32>> matched;
        int finger;
        std::function<QByteArray(const QByteArray& file)> expected; // "now" stamps read from the file
    };
    // Matched ids pick the second record, which stays in place because the template length is
    // unchanged. Finger 2 pads the template list to three with an empty middle one, and finger -1
    // appends. Both make the record longer, so it moves to the end and its old extent is freed. A
    // deleted record is freed and replaced.
    const QList<Case> cases = {
        {"by the matched record's ids, in place",
         {{{7}, {"aaa"}}, {{7, 5}, {"bbb"}}},
         QList<qint32>{7, 5},
         0,
         [&](const QByteArray& f) {
             return head + record({{7}, {"aaa"}}) + record({{7, 5}, {t}, stampAt(f, second)});
         }},
        {"into a further finger entry, moved",
         {{{7}, {"aaa"}}},
         std::nullopt,
         2,
         [&](const QByteArray& f) {
             return head + freeRecord(49, stampAt(f, 12), 0) +
                    record({{7}, {"aaa", "", t}, stampAt(f, second)});
         }},
        {"appended with a negative entry, moved",
         {{{7}, {"aaa"}}},
         std::nullopt,
         -1,
         [&](const QByteArray& f) {
             return head + freeRecord(49, stampAt(f, 12), 0) + record({{7}, {"aaa", t}, stampAt(f, second)});
         }},
        {"a deleted record is wiped and a new one written",
         {{{7}, {"aaa"}, 45000, 1}},
         std::nullopt,
         0,
         [&](const QByteArray& f) {
             return head + freeRecord(49, 0, 1) + record({{7}, {t}, stampAt(f, second)});
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own store, so no cache or loaded state carries over.
        FpStore fresh;
        fresh.hooks.onStatus = [](int, const QString&) {};
        writeFile(path(), v3File(c.records));
        ASSERT_TRUE(fresh.load(path()).ok()) << c.what;
        const FpResult r = fresh.saveData(7, 0, c.finger, t, c.matched);
        ASSERT_TRUE(r.ok()) << c.what << r.message.toStdString();
        const QByteArray file = bytes();
        EXPECT_EQ(file, c.expected(file)) << c.what;
    }
}

// Writes that would make a file larger than the limit fail, as on a full disk.
class FileSizeLimit {
public:
    // Lowers the soft file-size limit and keeps the hard one. SIGXFSZ is ignored so that a write
    // past the limit fails with an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Restores the limit and the handler, so only the call inside the scope is limited.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(ChangeTest, AFailedWriteLeavesTheFileAsItWasAndLoadable)
{
    const QByteArray start = v3File({{{7}, {templ(64, 1)}}}, 2);
    ASSERT_TRUE(loadWith(start).ok());
    // User 8 needs a new record. User 7's 64-byte template grows to 300, so that record has to
    // move; both exceed the 100 spare bytes.
    for (qint32 user : {8, 7}) { // a new record; a record that has to move
        FpResult r;
        {
            const FileSizeLimit full(rlim_t(start.size()) + 100);
            r = store.saveData(user, 0, 0, templ(300, 2));
        }
        EXPECT_EQ(r.status, FpStatus::IoError) << user;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("BlockWrite of file %1 failed: ").arg(path())))
            << r.message.toStdString();
        // The file must be unchanged byte for byte, sequence included.
        EXPECT_EQ(bytes(), start) << user;
    }
    // A separate store proves the untouched file still loads with its one record.
    FpStore later;
    later.hooks.onStatus = [](int, const QString&) {};
    ASSERT_TRUE(later.load(path()).ok());
    EXPECT_EQ(later.cache().entries.size(), 1);
}

TEST_F(ChangeTest, SaveDataRefusesWhatTheFormatCannotHold)
{
    // The record already holds ten templates.
    QList<QByteArray> ten(10, QByteArray("t"));
    ASSERT_TRUE(loadWith(v3File({{{7}, ten}})).ok());
    const QByteArray before = bytes();
    // Finger -1 would add an eleventh template. A 70000-byte template cannot fit the 16-bit
    // template length field.
    const QList<std::tuple<qint32, int, int, QByteArray, int>> cases = {
        {7, 0, -1, "x", FpStatus::BadFinger}, // an eleventh template
        {7, 0, 10, "x", FpStatus::BadFinger},
        {7, 10, 0, "x", FpStatus::BadSlot},
        {0, 0, 0, "x", FpStatus::BadUserId},
        {7, 0, 0, QByteArray(), FpStatus::Failed},
        {7, 0, 0, QByteArray(70000, 'x'), FpStatus::Failed},
    };
    for (const auto& [user, slot, finger, t, status] : cases)
        EXPECT_EQ(store.saveData(user, slot, finger, t).status, status) << slot << " " << finger;
    // No refused call may write anything.
    EXPECT_EQ(bytes(), before);
}

TEST_F(ChangeTest, OperationsNeedALoadedStoreAndAUserId)
{
    FpStore idle;
    QList<int> statuses;
    idle.hooks.onStatus = [&](int s, const QString&) { statuses << s; };
    EXPECT_EQ(idle.deleteUser(7).status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.unDeleteUser(7).status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.wipeRecord(7).status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.wipeUserId(7).status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.packDataFile().status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.getInfo().status, FpStatus::NotLoaded);
    EXPECT_EQ(idle.isUserEnrolled(7).status, FpStatus::NotLoaded);
    // Seven calls, seven status reports.
    EXPECT_EQ(statuses.size(), 7) << "every failure goes to the status callback";

    // Nothing was written at path() yet, and the load leaves a header-only file there, as checked
    // below.
    ASSERT_TRUE(store.load(path()).ok());
    // Zero and negative ids are refused alike; wipeRecord's message is checked as well as
    // deleteUser's status.
    for (qint32 id : {0, -4}) {
        EXPECT_EQ(store.deleteUser(id).status, FpStatus::BadUserId);
        EXPECT_EQ(store.wipeRecord(id).message, QStringLiteral("UserId must be supplied"));
    }
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0));
}

TEST_F(ChangeTest, TouchMakesARecordTheMostRecentAndKeepsTheCacheCurrent)
{
    // Stamps 44000 and 45000 make record 1 the most recent.
    ASSERT_TRUE(loadWith(v3File({{{1}, {"a"}, 44000}, {{2}, {"b"}, 45000}}, 3)).ok());
    FpCache& cache = store.cache();
    ASSERT_EQ(cache.mostRecent(), 1);

    const QByteArray before = bytes();
    ASSERT_TRUE(store.touchRecord(cache, 1).ok());
    EXPECT_EQ(bytes(), before) << "already the most recent: nothing written";

    // Touching record 0 gives it a "now" stamp newer than 45000 and raises the sequence from 3 to
    // 4.
    ASSERT_TRUE(store.touchRecord(cache, 0).ok());
    const QByteArray file = bytes();
    EXPECT_EQ(file, v3File({{{1}, {"a"}, stampAt(file, 12)}, {{2}, {"b"}, 45000}}, 4));
    EXPECT_EQ(cache.entries.at(0).timestamp, stampAt(file, 12));
    EXPECT_EQ(cache.mostRecent(), 0);
    EXPECT_EQ(cache.sequence, 4);
    qint32 sequence = 0;
    // The file's sequence still matches the cache, so the touch does not make this store's cache
    // look stale.
    ASSERT_TRUE(store.readSequence(sequence).ok());
    EXPECT_EQ(sequence, cache.sequence) << "our own touch does not make the cache stale";
}

TEST_F(ChangeTest, TouchOfARecordChangedMeanwhileWritesNothing)
{
    ASSERT_TRUE(loadWith(v3File({{{1}, {"a"}, 44000}, {{2}, {"b"}, 45000}})).ok());
    FpCache stale = store.cache();
    // Changing entry 0's ids in a copy makes it disagree with the file, so touchRecord must leave
    // the file alone yet still succeed.
    stale.entries[0].userIds = {5};
    const QByteArray before = bytes();
    ASSERT_TRUE(store.touchRecord(stale, 0).ok());
    EXPECT_EQ(bytes(), before);
}

TEST_F(ChangeTest, GetInfoListsActiveAndDeletedRecords)
{
    // Pins the locale so the date and time text is predictable.
    QLocale::setDefault(QLocale::c());
    // A stamp of 45000.5 is half a day in and shows as 12:00:00, while 45000 shows as 00:00:00.
    // The free record is not listed.
    ASSERT_TRUE(
        loadWith(v3File({{{7}, {templ(500, 1)}, 45000.5}, {{12, -1}, {"ab", ""}, 45000, 1}}) + freeRecord(44))
            .ok());
    const FpResult r = store.getInfo();
    ASSERT_TRUE(r.ok());
    const QStringList lines = r.message.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << r.message.toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" 12:00:00 A {   7 } { 500 }")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" 00:00:00 D {  12   -1 } { 2 0 }")))
        << lines.at(1).toStdString();
    // Every line ends with \r\n, so splitting leaves an empty last part.
    EXPECT_EQ(lines.at(2), QString());
    QLocale::setDefault(QLocale::system());
}
} // namespace

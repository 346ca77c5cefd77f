#include "FpFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
using LoadTest = FpFixture;

TEST_F(LoadTest, MissingFileIsCreatedAsABareHeaderWithSequenceZero)
{
    const FpResult r = store.load(path());
    ASSERT_EQ(r.status, FpStatus::Success) << r.message.toStdString();
    EXPECT_TRUE(store.isLoaded());
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0));
    EXPECT_EQ(store.getFPDataSeq(path()).status, 0);
    EXPECT_TRUE(store.cache().entries.isEmpty());
    EXPECT_EQ(store.lockFileName(), path(QStringLiteral("FPRlock.dat")));
    EXPECT_EQ(store.deleteListFileName(), path(QStringLiteral("FPRdelete.dat")));
}

TEST_F(LoadTest, FileShorterThanItsHeaderIsReinitialised)
{
    const FpResult r = loadWith("VANTR");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0));
}

TEST_F(LoadTest, ChecksComeInTheirOrderAndLeaveTheStoreNotLoaded)
{
    struct Case {
        const char* what;
        QString file;
        bool verify;
        bool status;
        int expected;
    };
    const QList<Case> cases = {
        {"empty name before missing callbacks", QString(), false, false, FpStatus::EmptyFileName},
        {"blank name", QStringLiteral("   "), true, true, FpStatus::EmptyFileName},
        {"no verify callback before no status callback", path(), false, false, FpStatus::NoVerifyCallback},
        {"no status callback", path(), true, false, FpStatus::NoStatusCallback},
    };
    for (const Case& c : cases) {
        FpStore fresh;
        if (c.status)
            fresh.hooks.onStatus = [](int, const QString&) {};
        const FpResult r = fresh.load(c.file, c.verify);
        EXPECT_EQ(r.status, c.expected) << c.what;
        EXPECT_EQ(r.message, FpStatus::text(c.expected)) << c.what;
        EXPECT_FALSE(fresh.isLoaded()) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(path())) << "a refused load creates nothing";

    ASSERT_TRUE(store.load(path()).ok());
    const FpResult again = store.load(path());
    EXPECT_EQ(again.status, FpStatus::AlreadyLoaded);
    EXPECT_EQ(again.message, QStringLiteral("Fingerprint routine already loaded"));
}

TEST_F(LoadTest, VersionOneFileConvertsToOneRecordAndKeepsAByteIdenticalBackup)
{
    const QByteArray t500 = templ(500, 3);
    const QByteArray old = fileHeader("VANTREL1", 9) + v1Record(7, 44000.25, false, t500) +
                           v1Record(8, 1, true, "abc") + // deleted: skipped, its template stepped over
                           v1Record(-1, 1, false, "xy"); // empty slot: skipped
    ASSERT_TRUE(loadWith(old).ok());

    const QByteArray expected = fileHeader("VANTREL3", 0) + record({{7}, {t500}, 44000.25});
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(bytes().size(), 12 + 546);
    EXPECT_EQ(readFile(path() + QStringLiteral(".03.bck")), old);
    ASSERT_EQ(store.cache().entries.size(), 1);
    EXPECT_EQ(store.cache().entries.first().userIds, QList<qint32>{7});
}

TEST_F(LoadTest, BackupOfAnEarlierConversionIsNeverOverwritten)
{
    writeFile(path() + QStringLiteral(".03.bck"), "first backup");
    const QByteArray old = fileHeader("VANTREL1", 0) + v1Record(7, 1, false, "t");
    ASSERT_TRUE(loadWith(old).ok());
    EXPECT_EQ(readFile(path() + QStringLiteral(".03.bck")), QByteArray("first backup"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LoadTest, FailedBackupCopyIsShownAndTheConversionGoesOn)
{
    // A dangling link where the backup goes: the copy finds the name taken.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/x")), path() + QStringLiteral(".03.bck")));
    ASSERT_TRUE(loadWith(fileHeader("VANTREL1", 0) + v1Record(7, 1, false, "t")).ok());
    EXPECT_EQ(shown,
              QStringList{
                  QStringLiteral("Copy of file <%1> to <%1.03.bck> failed with Error code: 17").arg(path())});
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0) + record({{7}, {"t"}, 1}));
}

TEST_F(LoadTest, SequenceNumberOfAFile)
{
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
        int status;
    };
    const QList<Case> cases = {
        {"no file", {}, FpStatus::FileMissing},
        {"shorter than the header", "VANTREL3", FpStatus::Corrupt},
        {"header", fileHeader("VANTREL3", 41), 41},
        {"any signature", fileHeader("whatever", 3) + "x", 3},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("seq.dat"));
        QFile::remove(file);
        if (!c.content.isEmpty())
            writeFile(file, c.content);
        const FpResult r = store.getFPDataSeq(file);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status < 0) {
            EXPECT_EQ(r.message, FpStatus::text(c.status)) << c.what;
        }
    }
}

TEST_F(LoadTest, CurrentSignatureInAnyLetterCaseIsNotConverted)
{
    const QByteArray file = fileHeader("vantrel3", 5) + record({{7}, {"t"}});
    ASSERT_TRUE(loadWith(file).ok());
    EXPECT_EQ(bytes(), file);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".03.bck")));
    EXPECT_EQ(store.cache().sequence, 5);
}

TEST_F(LoadTest, VersionTwoRecordsThatCannotBeCarriedOverGoToTheDeleteList)
{
    const QByteArray a = templ(20, 1), b = templ(30, 2);
    const QByteArray old = fileHeader("VANTREL2", 4) +
                           record({{3}, {a}, 44100.5}) +             // one id, one template: kept
                           record({{12, 5}, {b}, 44101}) +           // two ids: dropped
                           record({{4}, {a, b}, 44102}) +            // two templates: dropped
                           record({{5, -1}, {QByteArray(), b, a}}) + // 5 again, once in the list
                           record({{6}, {a}, 44103, 1}) +            // deleted: skipped, not listed
                           freeRecord(60);
    ASSERT_TRUE(loadWith(old).ok());
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0) + record({{3}, {a}, 44100.5}));
    EXPECT_EQ(readFile(path(QStringLiteral("FPRdelete.dat"))), QByteArray("12\r\n4\r\n5\r\n"));
}

TEST_F(LoadTest, VersionTwoWithNothingToDropRemovesAnOldDeleteList)
{
    writeFile(path(QStringLiteral("FPRdelete.dat")), "99\r\n");
    ASSERT_TRUE(loadWith(fileHeader("VANTREL2", 0) + record({{3}, {templ(5, 1)}})).ok());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("FPRdelete.dat"))));
}

// Version 0: fixed 320-byte records without a file header.
QByteArray v0Record(bool deleted, qint32 first, qint32 second, char seed, double stamp)
{
    return Bytes().u8(deleted).zeros(3).i32(first).i32(second).raw(templ(300, seed)).f64(stamp);
}

TEST_F(LoadTest, VersionZeroTakesTheFirstUsableIdOrOnlyTheFirstInFpVal)
{
    const QByteArray old = v0Record(false, 5, 9, 'a', 40000) + v0Record(false, 0, 9, 'b', 40001) +
                           v0Record(true, 6, 0, 'c', 40002) + v0Record(false, -1, 0, 'd', 40003) +
                           v0Record(false, -3, 4, 'e', 40004);
    struct Case {
        const char* name;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"FPRDAT.DAT", record({{5}, {templ(300, 'a')}, 40000}) + record({{9}, {templ(300, 'b')}, 40001}) +
                           record({{4}, {templ(300, 'e')}, 40004})},
        {"FpVal.dat", record({{5}, {templ(300, 'a')}, 40000}) + record({{-3}, {templ(300, 'e')}, 40004})},
    };
    for (const Case& c : cases) {
        FpStore fresh;
        fresh.hooks.onStatus = [](int, const QString&) {};
        writeFile(path(QString::fromLatin1(c.name)), old);
        ASSERT_TRUE(fresh.load(path(QString::fromLatin1(c.name))).ok()) << c.name;
        EXPECT_EQ(readFile(path(QString::fromLatin1(c.name))), fileHeader("VANTREL3", 0) + c.expected)
            << c.name;
    }
}

TEST_F(LoadTest, FailedLoadsLeaveTheFileAsItWasAndReportTheirStatus)
{
    const QByteArray good = record({{7}, {templ(10, 1)}});
    Rec eleven{{7}, {templ(10, 1)}};
    eleven.templateCountOverride = 11;
    struct Case {
        const char* what;
        QByteArray file;
        int status;
        QString message;
    };
    const QList<Case> cases = {
        {"unknown signature", fileHeader("VANTREL9", 0) + good, FpStatus::Incompatible,
         QStringLiteral("'%1' Incompatible data file").arg(path())},
        {"eleven templates", fileHeader("VANTREL3", 2) + good + record(eleven), FpStatus::Corrupt,
         QStringLiteral("Data Corruption: Fingerprint Templates load error")},
        {"record longer than the file", (fileHeader("VANTREL3", 2) + good).chopped(1), FpStatus::Corrupt, {}},
        {"zero-length record", fileHeader("VANTREL3", 2) + QByteArray(40, '\0'), FpStatus::Corrupt, {}},
        {"cut version-1 template",
         fileHeader("VANTREL1", 0) + v1Record(7, 1, false, "abc", 9),
         FpStatus::Corrupt,
         {}},
        {"version-0 file not a whole number of records", QByteArray(321, 'x'), FpStatus::Corrupt, {}},
    };
    for (const Case& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) { // every load fails, not just the first
            FpStore fresh;
            QList<int> statuses;
            fresh.hooks.onStatus = [&](int s, const QString&) { statuses << s; };
            writeFile(path(), c.file);
            const FpResult r = fresh.load(path());
            EXPECT_EQ(r.status, c.status) << c.what;
            if (!c.message.isEmpty()) {
                EXPECT_EQ(r.message, c.message) << c.what;
            }
            EXPECT_EQ(statuses, QList<int>{c.status}) << c.what;
            EXPECT_FALSE(fresh.isLoaded()) << c.what;
            EXPECT_EQ(bytes(), c.file) << c.what;
        }
    }
}

TEST_F(LoadTest, IndexOrdersByTimestampWithTheCacheIndexAsTieBreak)
{
    ASSERT_TRUE(loadWith(v3File({{{1}, {"a"}, 45000.5}, {{2}, {"b"}, 44000}, {{3}, {"c"}, 45000.5}})).ok());
    EXPECT_EQ(store.cache().index, (QStringList{QStringLiteral("20200618000000 0000000001"),
                                                QStringLiteral("20230315120000 0000000000"),
                                                QStringLiteral("20230315120000 0000000002")}));
    EXPECT_EQ(store.cache().mostRecent(), 2);
}

TEST_F(LoadTest, CacheVariantsKeepTheirRecords)
{
    const QByteArray file =
        v3File({{{1}, {"a"}}, {{2}, {"b"}, 45000, 1}}) + freeRecord(50) + record({{3}, {"c"}});
    ASSERT_TRUE(loadWith(file).ok());
    const QList<std::pair<FpCacheVariant, QList<qint64>>> cases = {
        {FpCacheVariant::Matching, {12, 12 + 94 + 50}},
        {FpCacheVariant::Housekeeping, {12, 12 + 47, 12 + 94 + 50}},
        {FpCacheVariant::Full, {12, 12 + 47, 12 + 94, 12 + 94 + 50}},
    };
    for (const auto& [variant, offsets] : cases) {
        FpCache cache;
        ASSERT_TRUE(store.loadCache(variant, cache).ok());
        QList<qint64> got;
        for (const FpRecord& r : cache.entries)
            got << r.offset;
        EXPECT_EQ(got, offsets) << int(variant);
        EXPECT_EQ(cache.index.size(), offsets.size());
    }
}

TEST(FpStatusText, TextsAreTheFixedOnesWithTheirArgument)
{
    EXPECT_EQ(FpStatus::text(FpStatus::Success), QString());
    EXPECT_EQ(FpStatus::text(FpStatus::BadSlot),
              QStringLiteral("UserId Indicator must be between '0' and '9' "));
    EXPECT_EQ(FpStatus::text(FpStatus::LockBusy),
              QStringLiteral("Process already busy on another workstation"));
    EXPECT_EQ(FpStatus::text(FpStatus::OtherUser, QStringLiteral("12")),
              QStringLiteral("Fingerprint already existed for UserID(s): 12 \nIt has been removed"));
    EXPECT_EQ(FpStatus::text(FpStatus::VerificationInactive), QStringLiteral("Verification is inactive"));
    EXPECT_EQ(FpStatus::text(-99), QString());
}

TEST_F(LoadTest, TraceWritesErrorsAlwaysAndOtherLinesOnlyWhenSwitchedOn)
{
    FpTrace::setEnabled(false);
    loadWith(fileHeader("VANTREL9", 0));
    const QString quiet = QString::fromUtf8(readFile(FpTrace::filePath()));
    EXPECT_FALSE(quiet.contains(QStringLiteral("FPReaderLoad"))) << quiet.toStdString();
    const QRegularExpression line(QStringLiteral("^\\d{8} \\d{6}\\.\\d{3} .*Incompatible data file$"),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(quiet).hasMatch()) << quiet.toStdString();

    EXPECT_FALSE(FpTrace::enableFromArguments({QStringLiteral("TraceOn"), QStringLiteral("--trace")}));
    EXPECT_TRUE(FpTrace::enableFromArguments({QStringLiteral("prog"), QStringLiteral("/traceON")}));
    FpStore traced;
    traced.hooks.onStatus = [](int, const QString&) {};
    traced.load(path(QStringLiteral("other.dat")));
    FpTrace::setEnabled(false);
    const QString loud = QString::fromUtf8(readFile(FpTrace::filePath()));
    EXPECT_TRUE(loud.contains(QStringLiteral(" FPReaderLoad: FPReader V3.7\n")));
    EXPECT_TRUE(loud.contains(QStringLiteral("  New file created\n")));
}
} // namespace

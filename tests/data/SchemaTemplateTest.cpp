/*
 * Checks the schema templates, the prepared databases that test databases are copied from, each
 * named by a key of family and build. The helpers open a separate Database on a url for each call,
 * so they see what other connections have committed. The cases show that copies are independent of
 * each other, that a copy holds the same columns, indexes and rows as a freshly upgraded database,
 * that a new build replaces the older template, and that two threads asking at once get a single
 * build. The key test shows that a new modification time of the program changes the build but
 * keeps the family.
 */
#include "data/Schema.h"
#include "support/TestDb.h"

#include <atomic>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <thread>

namespace {
// Every row of every table as sorted text, to compare two databases.
QStringList allRows(Database& db)
{
    // Column names are lower-cased so their case does not count. The sort makes the result
    // independent of the order in which each engine returns rows.
    QStringList out;
    for (const TableDef& t : Schema::tables()) {
        Database::Rows r = db.select(QStringLiteral("select * from ") + t.name);
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < r.columnCount(); ++i)
                row << r.columnName(i).toLower() + u'=' + r.value(i).toString();
            out << t.name + u':' + row.join(u'|');
        }
    }
    out.sort();
    return out;
}

// A set difference: the rows of first that are missing from second, one per line, or empty when
// there are none. Duplicates collapse here, which is why the caller also compares the sizes.
std::string onlyInFirst(const QStringList& first, const QStringList& second)
{
    QSet<QString> rows(first.begin(), first.end());
    rows.subtract(QSet<QString>(second.begin(), second.end()));
    return QStringList(rows.values()).join(u'\n').toStdString();
}

int deptRows(const DbUrl& url, const QString& name)
{
    // A connection of its own for each call, so the count reflects what other connections
    // committed.
    Database db(url);
    db.open();
    return db.scalar(QStringLiteral("select count(*) from Dept where DeptName = :n"), {{"n", name}}).toInt();
}

bool hasEveryTable(const Catalog& catalog)
{
    // Stops with false at the first table of the schema that the catalog lacks.
    for (const TableDef& t : Schema::tables())
        if (!catalog.hasTable(t.name))
            return false;
    return true;
}

bool hasEveryTable(const DbUrl& url)
{
    Database db(url);
    db.open();
    return hasEveryTable(db.catalog());
}

void addDept(const DbUrl& url, const QString& name)
{
    Database db(url);
    db.open();
    db.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
}

// The run's own templates, copied by the fixture.
class SchemaTemplateTest : public EngineTest {};

TEST_P(SchemaTemplateTest, CopiesAreIndependentOfEachOtherAndOfTheTemplate)
{
    // The fixture's database is itself a copy of the schema-only template. A row added here must
    // stay in this copy alone.
    VERIFY_SQL(addDept(testDb->url(), "ONLY HERE"));
    // A second copy of the same template, made after the first was changed.
    TestDb second(engine(), &SchemaTemplate::schemaOnly());
    EXPECT_EQ(deptRows(second.url(), "ONLY HERE"), 0);
    VERIFY_SQL(addDept(second.url(), "SECOND"));
    // Writing to the second copy does not reach the first, and the first keeps its own row.
    EXPECT_EQ(deptRows(testDb->url(), "SECOND"), 0);
    EXPECT_EQ(deptRows(testDb->url(), "ONLY HERE"), 1);
}

TEST_P(SchemaTemplateTest, CopyHoldsWhatAnUpgradeOfANewDatabaseMakes)
{
    // Built the slow way, by an upgrade of an empty database, to serve as the reference for the
    // copied one.
    TestDb direct(engine());
    TDM upgraded(notifier);
    upgraded.connectTo(direct.url());
    VERIFY_SQL(upgraded.upgradeSchema());
    const Catalog expected = upgraded.DBConnect().catalog();
    const Catalog copied = db().catalog();
    EXPECT_EQ(copied.columns, expected.columns);
    EXPECT_EQ(copied.indexes, expected.indexes);
    EXPECT_TRUE(hasEveryTable(copied));
    const QStringList rows = allRows(db());
    const QStringList expectedRows = allRows(upgraded.DBConnect());
    // Sizes are compared as well because the set differences below would not notice duplicated
    // rows.
    EXPECT_EQ(rows.size(), expectedRows.size());
    EXPECT_EQ(onlyInFirst(expectedRows, rows), "") << "missing from the copy";
    EXPECT_EQ(onlyInFirst(rows, expectedRows), "") << "only in the copy";
    // Exactly one Super user and one System row, so copying did not double the default rows.
    EXPECT_EQ(rows.filter(QRegularExpression("^Users:.*name=Super")).size(), 1);
    EXPECT_EQ(rows.filter(QRegularExpression("^System:")).size(), 1);
}

BRINVOLT_ENGINES(SchemaTemplateTest);

// Suites that test the schema's creation start from nothing.
class EmptyStartTest : public EngineTest {
protected:
    // No template is copied in, so the database starts without tables.
    bool withSchema() const override { return false; }
};

TEST_P(EmptyStartTest, WithoutSchemaTheDatabaseHasNoTables)
{
    EXPECT_TRUE(db().catalog().columns.isEmpty());
}

BRINVOLT_ENGINES(EmptyStartTest);

// Templates of a family of their own in a folder of their own, so that the
// cases see their builds alone; the server's are dropped at the end.
class TemplateBuildTest : public EngineTest {
protected:
    // Each case makes its own templates, so the fixture's copy is not wanted.
    bool withSchema() const override { return false; }
    void TearDown() override
    {
        // On PostgreSQL the templates are databases on the server and outlive the test. Both
        // builds' names are dropped, quoted through the dialect, and with (force) so that the drop
        // goes through even while other sessions still hold them.
        if (engine() == Engine::Postgres) {
            Database master(TestDb::serverUrl());
            master.open();
            for (const char* build : {"0a", "0b"})
                master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                                      .arg(master.dialect().quoteIdentifier(key(build).name())));
        }
        EngineTest::TearDown();
    }
    TemplateKey key(const QString& build) const { return {family, build}; }
    // The database a template gives a test.
    std::unique_ptr<TestDb> copyOf(SchemaTemplate& t) { return std::make_unique<TestDb>(engine(), &t); }

    // A temporary folder, removed with the fixture, that holds this case's SQLite templates.
    QTemporaryDir folder;
    // A random family of 12 characters, so that templates from other runs or other cases never
    // match this one's keys.
    const QString family = QUuid::createUuid().toString(QUuid::Id128).left(12);
};

TEST_P(TemplateBuildTest, AnotherBuildNeverCopiesAnOlderTemplateAndReplacesIt)
{
    // The older build adds a row of its own, so a copy that came from it can be recognised.
    SchemaTemplate older(key("0a"), folder.path(), [](Database& db) {
        db.exec(QStringLiteral("insert into Dept (DeptName) values ('OLDER BUILD')"));
    });
    // Copying makes the older template exist before the newer one is asked for.
    VERIFY_SQL(copyOf(older));
    SchemaTemplate newer(key("0b"), folder.path());
    std::unique_ptr<TestDb> copy;
    VERIFY_SQL(copy = copyOf(newer));
    EXPECT_EQ(deptRows(copy->url(), "OLDER BUILD"), 0);

    // The older one is gone rather than piling up.
    if (engine() == Engine::Sqlite) {
        // On SQLite a template is a file in the folder; on the server it is a database listed in
        // pg_database.
        EXPECT_FALSE(QFileInfo::exists(older.filePath()));
        EXPECT_TRUE(QFileInfo::exists(newer.filePath()));
    } else {
        Database master(TestDb::serverUrl());
        master.open();
        const QString names = QStringLiteral("select count(*) from pg_database where datname = :n");
        EXPECT_EQ(master.scalar(names, {{"n", older.key().name()}}).toInt(), 0);
        EXPECT_EQ(master.scalar(names, {{"n", newer.key().name()}}).toInt(), 1);
    }
}

TEST_P(TemplateBuildTest, TwoAskingAtOnceBuildItOnceAndBothGetIt)
{
    std::atomic<int> builds{0};
    // The counter is atomic because the build step may run on either thread.
    SchemaTemplate shared(key("0a"), folder.path(), [&builds](Database&) {
        ++builds;
        // Long enough for the other to arrive while this build runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    std::unique_ptr<TestDb> copies[2];
    std::string errors[2];
    // Each thread records its DbError in its own slot instead of letting the exception escape the
    // thread.
    auto copy = [&](int i) {
        try {
            copies[i] = copyOf(shared);
        } catch (const DbError& e) {
            errors[i] = e.message().toStdString();
        }
    };
    // The other thread starts, and this thread asks for the same template straight away, so the
    // two requests overlap during the build's sleep.
    std::thread other(copy, 1);
    copy(0);
    other.join();
    // The concatenation is empty only if neither thread failed.
    EXPECT_EQ(errors[0] + errors[1], "");
    EXPECT_EQ(builds.load(), 1);
    // A thread that failed has left its slot null, so only the copies that were made are opened.
    for (auto& c : copies)
        if (c) {
            EXPECT_TRUE(hasEveryTable(c->url()));
        }
}

BRINVOLT_ENGINES(TemplateBuildTest);

TEST(TemplateKeyTest, RebuiltProgramGetsAnotherBuildOfTheSameFamily)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("some_tests");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("build one");
    f.close();
    const TemplateKey first = TemplateKey::ofProgram(program, "schema");
    // The same program and template name give the same key each time.
    EXPECT_EQ(TemplateKey::ofProgram(program, "schema").name(), first.name());
    // A different template name gives another family.
    EXPECT_NE(TemplateKey::ofProgram(program, "demo shop").family, first.family);

    // QFile changes the modification time only on an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Five seconds ahead, so the new time differs even on a file system that stores times
    // coarsely.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    const TemplateKey rebuilt = TemplateKey::ofProgram(program, "schema");
    // Only the build changes after the program is rebuilt: same family, another build.
    EXPECT_EQ(rebuilt.family, first.family);
    EXPECT_NE(rebuilt.build, first.build);
}
} // namespace

/*
 * Runs the program's "fingerprints" command through cli() on data files built byte by byte in the
 * FpFixture folder. It compares the exit code, the text on each stream and the file's bytes
 * afterwards. The tests cover check, which converts a version-1 file to version 3 and keeps a
 * backup, info, pack, and bad arguments.
 */
#include "FpFixture.h"
#include "support/CliRun.h"

#include <QLocale>

namespace {
using FingerprintsCommandTest = FpFixture;

CliRun fingerprints(const QStringList& args)
{
    // Every call is prefixed with the subcommand name, so the tests pass only what follows it.
    return cli(QStringList{QStringLiteral("fingerprints")} + args);
}

TEST_F(FingerprintsCommandTest, CheckLoadsAndConvertsAsTheProgramDoes)
{
    // This is a version-1 file with sequence 0 and one record, user 7 with template "tmpl" and
    // stamp 44000.
    const QByteArray v1 = fileHeader("VANTREL1", 0) + v1Record(7, 44000, false, "tmpl");
    writeFile(path(), v1);
    const CliRun run = fingerprints({QStringLiteral("check"), path()});
    EXPECT_EQ(run.code, CliExit::Done) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("-1\n"));
    // The converted record keeps id, template and stamp, and its status is 0; the original bytes
    // go to the ".03.bck" backup.
    EXPECT_EQ(bytes(), fileHeader("VANTREL3", 0) + record({{7}, {"tmpl"}, 44000}));
    EXPECT_EQ(readFile(path() + QStringLiteral(".03.bck")), v1);

    // An unknown signature must fail, and the printed -10 line must name the path.
    writeFile(path(), fileHeader("VANTREL7", 0));
    const CliRun bad = fingerprints({QStringLiteral("check"), path()});
    EXPECT_EQ(bad.code, CliExit::Failure);
    EXPECT_EQ(bad.out, QStringLiteral("-10 '%1' Incompatible data file\n").arg(path()));
}

TEST_F(FingerprintsCommandTest, InfoListsAndPackRemovesFreeRecords)
{
    // Pins the locale so the date and time text in info lines does not follow the machine's
    // settings.
    QLocale::setDefault(QLocale::c());
    // The file holds an active record, a 60-byte free record and a record with status 1.
    writeFile(path(),
              v3File({{{7}, {"abc"}, 45000.5}}, 3) + freeRecord(60) + record({{9}, {"de"}, 45000, 1}));
    const CliRun info = fingerprints({QStringLiteral("info"), path()});
    EXPECT_EQ(info.code, CliExit::Done);
    const QStringList lines = info.out.split(u'\n');
    // The output ends with a newline, so its three parts are the two listed records and an empty
    // tail; the free record is not listed.
    ASSERT_EQ(lines.size(), 3) << info.out.toStdString();
    // Each line shows the user ids and then the template lengths, 3 for "abc" and 2 for "de".
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" A {   7 } { 3 }")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" D {   9 } { 2 }")));

    const CliRun pack = fingerprints({QStringLiteral("pack"), path()});
    EXPECT_EQ(pack.code, CliExit::Done) << pack.out.toStdString();
    // Pack drops the free record, keeps the status-1 record and raises the sequence from 3 to 4.
    EXPECT_EQ(bytes(), v3File({{{7}, {"abc"}, 45000.5}, {{9}, {"de"}, 45000, 1}}, 4));
    QLocale::setDefault(QLocale::system());
}

TEST_F(FingerprintsCommandTest, UsageAndHelp)
{
    struct Case {
        QStringList args;
        int code;
        const char* where;
    };
    // `where` names the stream that must carry text: help goes to out, usage errors to err.
    const QList<Case> cases = {
        {{}, CliExit::Usage, "err"},
        {{QStringLiteral("--help")}, CliExit::Done, "out"},
        {{QStringLiteral("check"), QStringLiteral("--help")}, CliExit::Done, "out"},
        {{QStringLiteral("pack")}, CliExit::Usage, "err"},
        {{QStringLiteral("info"), path(), path()}, CliExit::Usage, "err"},
        {{QStringLiteral("repair"), path()}, CliExit::Usage, "err"},
    };
    for (const Case& c : cases) {
        const CliRun run = fingerprints(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_FALSE((std::string(c.where) == "out" ? run.out : run.err).isEmpty())
            << c.args.join(u' ').toStdString();
    }
    // The fixture's folder starts empty, so a file at path() could only come from one of these
    // commands.
    EXPECT_FALSE(QFileInfo::exists(path())) << "bad usage touches no file";
}
} // namespace

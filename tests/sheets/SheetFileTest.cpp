// Spreadsheet files: CSV records with quoted cells, and workbooks read back as written.
#include "reports/SheetFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the bytes unchanged into the temporary folder and returns the path, so a reader can be
// fed bytes that are not valid UTF-8. A failed open is recorded as a test failure but the path is
// still returned.
QString fileWith(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

QStringList cellsOf(const SheetTable& t, int i)
{
    return t.value(i).cells;
}

TEST(SheetFileTest, CsvCellsWithQuotesCommasAndLineBreaksComeBackAsWritten)
{
    // A comma with doubled quotes, a bare LF, a CRLF inside a cell, a non-ASCII character and an
    // all-empty row; each must survive csvLine followed by parseCsv unchanged.
    const QList<QStringList> rows{
        {"PLU/Code", "Description", "Cost Price"},
        {"A1", "PIE, STEAK \"LARGE\"", "12.50"},
        {"B2", "two\nlines", ""},
        {"C3", "crlf\r\ninside", "café"},
        {"", "", ""},
    };
    QString text;
    for (const QStringList& r : rows)
        text += SheetFile::csvLine(r);
    // A cell holding a comma is quoted and each inner quote doubled: PIE, STEAK "LARGE" is written
    // as "PIE, STEAK ""LARGE""".
    EXPECT_TRUE(text.contains("\"PIE, STEAK \"\"LARGE\"\"\""));
    const SheetTable read = SheetFile::parseCsv(text);
    ASSERT_EQ(read.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(cellsOf(read, i), rows.at(i)) << i;
        EXPECT_EQ(read.at(i).number, i + 1) << "a line break inside a cell starts no new row";
    }
}

TEST(SheetFileTest, CsvLineEndsAndTheLastLineWithoutOne)
{
    // LF and CRLF endings, a last line with and without its ending, an empty quoted cell read as
    // an empty string, and a bare CR ending the last record.
    const struct {
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,\"\"\n,x\n", {{"a", ""}, {"", "x"}}},
        {"\"q\"\"\",z\r", {{"q\"", "z"}}},
    };
    for (const auto& c : cases) {
        const SheetTable t = SheetFile::parseCsv(QString::fromUtf8(c.text));
        ASSERT_EQ(t.size(), c.rows.size()) << c.text;
        for (int i = 0; i < t.size(); ++i)
            EXPECT_EQ(t.at(i).cells, c.rows.at(i)) << c.text;
    }
    // A quote opened and never closed up to the end of the text throws SheetError instead of
    // taking the rest of the text as one cell.
    EXPECT_THROW(SheetFile::parseCsv("a,\"open\nb"), SheetError);
}

TEST(SheetFileTest, CsvFileWithByteOrderMarkReadsItsHeader)
{
    QTemporaryDir dir;
    const SheetTable t =
        SheetFile::read(fileWith(dir, "bom.csv", "\xEF\xBB\xBFPLU/Code,Description\r\nA1,X\r\n"));
    EXPECT_EQ(cellsOf(t, 0), QStringList({"PLU/Code", "Description"}));
}

TEST(SheetFileTest, WorkbookReadsBackWhatWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("items.xlsx");
    {
        SheetWriter w(path, {0, 0, 2, 0});
        w.addRow({"PLU/Code", "Description", "Cost Price", "Reorder Level"});
        // Cells are given as QVariant string, double and qlonglong, and come back as text: 12.5
        // reads "12.5" and qlonglong 3 reads "3".
        w.addRow({"A1", "PIE, \"LARGE\"\nTWO", 12.5, qlonglong(3)});
        w.addRow({"B2", "", QVariant(), qlonglong(0)});
        w.addRow({"C3", "crème brûlée", 1234.56, qlonglong(-4)});
        w.commit();
    }
    // After commit no file with the ".part" suffix is left beside the workbook.
    EXPECT_FALSE(QFile::exists(path + ".part"));
    const SheetTable t = SheetFile::read(path);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(cellsOf(t, 0), QStringList({"PLU/Code", "Description", "Cost Price", "Reorder Level"}));
    EXPECT_EQ(cellsOf(t, 1), QStringList({"A1", "PIE, \"LARGE\"\nTWO", "12.5", "3"}));
    // empty cells are not written; the row ends at its last written cell
    EXPECT_EQ(cellsOf(t, 2), QStringList({"B2", "", "", "0"}));
    EXPECT_EQ(cellsOf(t, 3), QStringList({"C3", "crème brûlée", "1234.56", "-4"}));
    // Row numbers are 1-based in file order, as in the CSV test.
    for (int i = 0; i < t.size(); ++i)
        EXPECT_EQ(t.at(i).number, i + 1);
}

TEST(SheetFileTest, UnreadableFilesAreErrorsNotEmptyTables)
{
    QTemporaryDir dir;
    // A file named .xlsx whose bytes are plain text throws instead of yielding an empty table, and
    // so does a missing file below.
    EXPECT_THROW(SheetFile::read(fileWith(dir, "fake.xlsx", "PLU/Code\nA1\n")), SheetError);
    // CRÈME saved as Windows-1252 is not read as "CR?ME"
    EXPECT_THROW(SheetFile::read(fileWith(dir, "ansi.csv", "PLU/Code,Description\nA1,CR\xC8ME\n")),
                 SheetError);
    EXPECT_THROW(SheetFile::read(dir.filePath("missing.csv")), SheetError);
}

} // namespace

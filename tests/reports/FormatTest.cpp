#include "reports/Format.h"

#include <gtest/gtest.h>

namespace {
// The report figures in these tests are written with the C locale's point and grouping.
class CLocale : public ::testing::Environment {
public:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};
[[maybe_unused]] const auto* const kCLocale = ::testing::AddGlobalTestEnvironment(new CLocale);

struct PatternCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatNumber, WritesPatternsAsTheReportsUseThem)
{
    const PatternCase cases[] = {
        {"#,###,##0.00", 1234567.891, "1,234,567.89"},
        {"#,###,##0.00", 0, "0.00"},
        {"#,###,##0.00", 0.5, "0.50"},
        {"#,###,##0.00", -1234.5, "-1,234.50"},
        {"#,###,##0.00", 987654321012.0, "987,654,321,012.00"}, // more digits than places: all grouped
        {"###,###,##0.00", 999.999, "1,000.00"},                // rounding carries into a new group
        {"###,###,#0.00", 1234567, "1,234,567.00"},             // the comma's place does not matter
        {"###,###,##0", 1234567.4, "1,234,567"},
        {"###,##0.000", 1234.5, "1,234.500"},
        {"#### ### ##0.00", 5, "  5.00"}, // literal blanks stay where digits are absent
        {"#### ### ##0.00", 1200000, "1 200 000.00"},
        {"#### ### ##0.00", 12345, " 12 345.00"},
        {"#### ### ##0.00", -5, "  -5.00"},
        {"### ##0", 5, " 5"},
        {"### ##0", 123456, "123 456"},
        {"######0", 2.5, "3"}, // half away from zero
        {"######0", -2.5, "-3"},
        {"######0", 123456789, "123456789"},
        {"#####0", 0.4, "0"},
        {"##0.00", 2.675, "2.68"}, // from the 15 significant digits, not the binary value
        {"##0.00", 1.005, "1.01"},
        {"##0.00", -0.004, "0.00"}, // no minus sign on a zero
        {"###0.00", 3, "3.00"},
        {"###0", 0, "0"},
        {"#########0.00", 1e-9, "0.00"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.256, "1.26"},
        {"#", 0, ""},
        {"#.##", 1, "1"},
        {"0.000", 0.0005, "0.001"},
        {"#.##", -0.5, "-.5"},                  // no integer digit: the sign stays in front of the point
        {"0000000,0", 12, "00,000,012"},        // zeros always written are grouped too
        {"R #,##0.00", -1234.5, "R -1,234.50"}, // a literal in front: the sign goes after it
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
            << c.pattern << " with " << c.value;
}

// The 15 significant digits come from a value's shortest digits when it has
// few, and from the full conversion when it needs 16 or 17.
TEST(FormatNumber, RoundsFromFifteenDigitsWhateverTheValuesLength)
{
    const PatternCase cases[] = {
        {"##0.00", 0.1 + 0.2, "0.30"}, // 0.30000000000000004
        {"0.0000000000000000", 2.0 / 3, "0.6666666666666670"},
        {"0.0000000000000000", 1234.5, "1234.5000000000000000"},
        {"0.000000000000000000", 0.000123456789012345678, "0.000123456789012346"},
        {"######0", 999999999999999.5, "1000000000000000"},
        {"#,##0", 1e20, "100,000,000,000,000,000,000"},
        {"0.00", 5e-324, "0.00"},
        {"##0.00", -0.125, "-0.13"},
        {"0.00000000000000", 1 + 1.0 / 32768, "1.00003051757813"}, // exactly 1.000030517578125: a tie, up
        {"0.00000000000000", 1 + 3.0 / 65536, "1.00004577636719"}, // 1.0000457763671875: 17 digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
            << c.pattern << " with " << c.value;
}

// Amounts of three decimals printed with two: each is its own 15 digits,
// so every one ending in 5 is a tie that rounds away from zero, however its
// binary value falls, and every other rounds to the nearer cent.
TEST(FormatNumber, RoundsEveryAmountByItsDecimalDigits)
{
    for (const qint64 base : {qint64(0), qint64(987'654'321), qint64(12'345'678'901'000)})
        for (qint64 k = base; k < base + 20'000; ++k) {
            const qint64 cents = (k + 5) / 10;
            const QString digits =
                QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
            for (const double v : {k / 1000.0, k * 0.001, -(k / 1000.0)}) {
                const QString expected = v < 0 && cents > 0 ? u'-' + digits : digits;
                ASSERT_EQ(formatNumber(QStringLiteral("0.00"), v), expected) << k << " thousandths";
            }
        }
}

TEST(FormatNumber, TakesPointAndGroupingFromTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(formatNumber(QStringLiteral("#,###,##0.00"), 1234567.891, german),
              QStringLiteral("1.234.567,89"));
    EXPECT_EQ(formatNumber(QStringLiteral("#### ### ##0.00"), 5, german), QStringLiteral("  5,00"));
    // A sign of more than one character (a direction mark and the minus) keeps its order.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    ASSERT_GT(arabic.negativeSign().size(), 1);
    EXPECT_EQ(formatNumber(QStringLiteral("0.00"), -1.5, arabic),
              arabic.negativeSign() + QStringLiteral("1") + arabic.decimalPoint() + QStringLiteral("50"));
}

TEST(PadText, PadsWithBlanksAndNeverCuts)
{
    struct Case {
        const char* text;
        int width;
        const char* mode;
        const char* expected;
    } cases[] = {
        {"ab", 5, "R", "ab   "},  {"ab", 5, "L", "   ab"},      {"ab", 5, "C", " ab  "},
        {"ab", 6, "C", "  ab  "}, {"abcdef", 3, "L", "abcdef"}, {"abc", 3, "R", "abc"},
        {"", 2, "L", "  "},       {"x", 0, "C", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadText(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.mode)),
                  QString::fromLatin1(c.expected))
            << c.text << " " << c.width << " " << c.mode;
}

TEST(ReportText, DateAndTimeTexts)
{
    const QDateTime when(QDate(2019, 3, 7), QTime(14, 5, 59));
    EXPECT_EQ(ReportText::printedStamp(when), QStringLiteral("Printed: 07/03/2019  14:05"));
    EXPECT_EQ(ReportText::shortDate(QDate(2019, 3, 7)), QStringLiteral("07/03/2019"));
    EXPECT_EQ(ReportText::timeText(QTime(9, 5, 30)), QStringLiteral("09:05"));
    EXPECT_EQ(ReportText::pageOf(2, 10), QStringLiteral("Page 2 of 10"));
    EXPECT_EQ(ReportText::pageOf(1, 0), QStringLiteral("Page 1 of \u2026"));
}
} // namespace

/*
 * Checks that CellTexts gives, for every value, exactly the text its column's own format produces.
 * It covers date, number and text columns and awkward inputs: invalid or non-ISO date strings,
 * null and typed variants, signed zero and large numbers. expectSameAsFormat runs each list twice
 * through one CellTexts, so texts made fresh and texts remembered are both compared.
 */
#include "reports/CellText.h"

#include <gtest/gtest.h>

namespace {
// The texts made row after row, remembered or written directly, are those the
// column's own format gives for each value, whatever came before it.
void expectSameAsFormat(const ReportColumn& column, const QList<QVariant>& values)
{
    // One column only, so index 0 in text() always refers to it.
    CellTexts texts({column});
    for (int round = 0; round < 2; ++round) // the second round finds them remembered
        for (const QVariant& v : values)
            EXPECT_EQ(texts.text(0, v), column.format(v))
                << qPrintable(column.mask) << " with " << qPrintable(v.toString()) << " ("
                << v.metaType().name() << ")";
}

TEST(CellTexts, DatesAsTheirColumnWritesThem)
{
    // The local value and its UTC copy are one instant in two time specs, so each is compared on
    // its own.
    const QDateTime evening(QDate(2024, 2, 29), QTime(23, 30));
    const QList<QVariant> values = {
        QStringLiteral("2024-02-29 00:00:00"),
        QStringLiteral("2024-02-29 17:45:00"), // one day, two times
        QStringLiteral("2024-03-01"),
        QStringLiteral("2023-02-29 00:00:00"), // no such day
        QStringLiteral("2024-3-1 00:00:00"),
        QStringLiteral("29/02/2024"), // not ISO
        QStringLiteral("0999-12-31"),
        QStringLiteral("short"),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QDate(1, 1, 1)),
        QVariant(evening),
        QVariant(evening.toUTC()),
        QVariant(QDate()),
        QVariant(),
        QVariant(QMetaType::fromType<QString>()), // a null text
    };
    for (const char* mask :
         {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yy", "d MMM yyyy", "dd/MM/yyyy HH:mm", "'Day' dd", "ddd dd/MM"})
        expectSameAsFormat(ReportColumn::date(QStringLiteral("When"), {}, 1, QString::fromLatin1(mask)),
                           values);
}

TEST(CellTexts, NumbersAndTextsAsTheirColumnWritesThem)
{
    // These pairs could wrongly share a remembered text: 12.5 against "12.50", 7 as int and as
    // qlonglong, and -0.0 against 0.0. 12.5 also repeats within the list.
    const QList<QVariant> numbers = {
        QVariant(12.5), QVariant(-0.0),  QVariant(0.0),        QVariant(qlonglong(7)),
        QVariant(7),    QVariant(2.675), QVariant(1e20),       QStringLiteral("12.50"),
        QVariant(),     QVariant(12.5),  QStringLiteral("n/a")};
    // A grouped two-decimal mask and the empty mask.
    for (const QString& mask : {QStringLiteral("###,###,##0.00"), QString()})
        expectSameAsFormat(ReportColumn::number(QStringLiteral("Amount"), {}, 1, mask), numbers);
    expectSameAsFormat(ReportColumn::text(QStringLiteral("Name"), {}, 1),
                       {QStringLiteral("Cola"), QVariant(qlonglong(1234567890123)), QVariant(-5),
                        QVariant(2.5), QVariant(QDate(2024, 1, 2)), QVariant(true), QVariant(),
                        QStringLiteral("Cola")});
}
} // namespace

#pragma once

#include <QtGlobal>
#include <QVariant>

// Money is kept in whole cents and quantities in thousandths while the demo is
// generated; values are rounded exactly (halves away from zero) and only turned
// into decimal numbers when they are bound.
namespace DemoMoney {
// a * b / d rounded to the nearest integer, halves away from zero.
inline qint64 mulDiv(qint64 a, qint64 b, qint64 d)
{
    const qint64 n = a * b;
    const qint64 q = n / d, r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return n < 0 ? q - 1 : q + 1;
    return q;
}
// The VAT part of a VAT-inclusive amount; the rate in hundredths of a percent.
inline qint64 vatOf(qint64 cents, qint64 rateBp)
{
    return mulDiv(cents, rateBp, 10000 + rateBp);
}
// Cents (or hundredths) as the decimal value bound to a numeric column.
inline QVariant money(qint64 cents)
{
    return QVariant(double(cents) / 100.0);
}
inline QVariant qty(qint64 milli)
{
    return QVariant(double(milli) / 1000.0);
}
// "1 234.50" style text for the till reports: plain, two decimals.
inline QString text(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}
} // namespace DemoMoney

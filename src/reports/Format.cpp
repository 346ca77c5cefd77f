#include "reports/Format.h"

#include <algorithm>
#include <cmath>

namespace {
struct Pattern {
    QString intPart;  // the pattern left of the decimal point
    QString fracPart; // right of it
    bool grouping = false;
    int minInt = 0;   // digits always written left of the point
    int decimals = 0; // digit places right of the point
    int minFrac = 0;  // of which always written
};

Pattern parse(const QString& text)
{
    Pattern p;
    const int dot = text.indexOf(u'.');
    p.intPart = dot < 0 ? text : text.left(dot);
    p.fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    bool seenZero = false;
    for (const QChar c : p.intPart) {
        if (c == u',')
            p.grouping = true;
        seenZero = seenZero || c == u'0';
        if (seenZero && (c == u'0' || c == u'#'))
            ++p.minInt;
    }
    int place = 0;
    for (const QChar c : p.fracPart) {
        if (c != u'0' && c != u'#')
            continue;
        ++place;
        if (c == u'0')
            p.minFrac = place;
    }
    p.decimals = place;
    return p;
}

// The absolute value rounded half away from zero to `decimals` places, from
// its 15 significant digits, as integer digits (no leading zeros) and exactly
// `decimals` fraction digits.
void roundDigits(double value, int decimals, QString* intDigits, QString* fracDigits)
{
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    QString digits = e.left(1) + e.mid(2, 14);
    int intCount = e.mid(e.indexOf(u'e') + 1).toInt() + 1; // digits before the point
    if (std::fabs(value) == 0.0)
        intCount = 1;
    // Align so that `digits` starts at the first integer place (pad in front when the value is below 1).
    if (intCount < 0) {
        digits = QString(-intCount, u'0') + digits;
        intCount = 0;
    }
    const int keep = intCount + decimals;
    if (digits.size() < keep + 1)
        digits += QString(keep + 1 - digits.size(), u'0');
    const bool up = digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                continue;
            }
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++intCount;
        }
    }
    QString whole = digits.left(intCount);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    *intDigits = whole;
    *fracDigits = digits.mid(intCount);
}

// Writes the integer part right to left: digits into the placeholders,
// literals in place, the digits left over into the leftmost placeholder.
QString integerText(const Pattern& p, const QString& digits, bool negative, const QLocale& locale)
{
    const int placeholders = int(
        std::count_if(p.intPart.begin(), p.intPart.end(), [](QChar c) { return c == u'0' || c == u'#'; }));
    QString out;                       // built reversed
    int next = int(digits.size()) - 1; // next digit to write
    int written = 0;
    int place = 0;
    int signAt = -1; // position in `out` after the leftmost digit
    const QString group = locale.groupSeparator();
    auto writeDigit = [&](QChar d) {
        if (p.grouping && written > 0 && written % 3 == 0)
            for (int i = int(group.size()) - 1; i >= 0; --i)
                out += group.at(i);
        out += d;
        ++written;
        signAt = int(out.size());
    };
    for (int i = int(p.intPart.size()) - 1; i >= 0; --i) {
        const QChar c = p.intPart.at(i);
        if (c == u',')
            continue;
        if (c != u'0' && c != u'#') {
            out += c;
            continue;
        }
        ++place;
        const bool last = place == placeholders;
        if (next >= 0)
            writeDigit(digits.at(next--));
        else if (place <= p.minInt)
            writeDigit(u'0');
        while (last && next >= 0)
            writeDigit(digits.at(next--));
    }
    if (placeholders == 0)
        while (next >= 0)
            writeDigit(digits.at(next--));
    if (negative)
        out.insert(signAt < 0 ? 0 : signAt, locale.negativeSign());
    std::reverse(out.begin(), out.end());
    return out;
}

QString fractionText(const Pattern& p, QString digits)
{
    while (digits.size() > p.minFrac && digits.endsWith(u'0'))
        digits.chop(1);
    QString out;
    int place = 0;
    for (const QChar c : p.fracPart) {
        if (c != u'0' && c != u'#') {
            out += c;
            continue;
        }
        if (place < digits.size())
            out += digits.at(place);
        ++place;
    }
    return out;
}
} // namespace

QString formatNumber(const QString& pattern, double value, const QLocale& locale)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    const Pattern p = parse(pattern);
    QString intDigits, fracDigits;
    roundDigits(value, p.decimals, &intDigits, &fracDigits);
    const bool zero = intDigits.isEmpty() &&
                      std::all_of(fracDigits.begin(), fracDigits.end(), [](QChar c) { return c == u'0'; });
    QString text = integerText(p, intDigits, value < 0 && !zero, locale);
    const QString frac = fractionText(p, fracDigits);
    if (std::any_of(frac.begin(), frac.end(), [](QChar c) { return c.isDigit(); }))
        text += locale.decimalPoint() + frac;
    else if (!frac.isEmpty())
        text += frac; // literals only
    return text;
}

QString PadText(const QString& text, int width, const QString& mode)
{
    const int blanks = width - int(text.size());
    if (blanks <= 0)
        return text;
    if (mode == u"L")
        return QString(blanks, u' ') + text;
    if (mode == u"C")
        return QString(blanks / 2, u' ') + text + QString(blanks - blanks / 2, u' ');
    return text + QString(blanks, u' ');
}

QString ReportText::shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString ReportText::printedStamp(const QDateTime& when)
{
    return QStringLiteral("Printed: ") + when.toString(QStringLiteral("dd/MM/yyyy  HH:mm"));
}

QString ReportText::timeText(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

QString ReportText::pageOf(int page, int total)
{
    if (total <= 0) // the count is not known yet (the prepare pass, a preview still counting)
        return QStringLiteral("Page %1 of \u2026").arg(page);
    return QStringLiteral("Page %1 of %2").arg(page).arg(total);
}

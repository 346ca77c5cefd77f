#include "reports/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <QVarLengthArray>
#include <vector>

namespace {
using DigitBuffer = QVarLengthArray<char, 64>;

// The 15 significant digits of a positive finite value, correctly rounded, and
// the power of ten of the first. When the shortest digits that read back as
// the value are 15 or fewer, they are those digits: the value lies within half
// a unit of its last place of them, far less than half a unit of the 15th
// digit. Otherwise the value is converted to 15 digits directly. Only a value
// whose exact digits end in a 5 at the 16th is halfway between two, and its
// shortest digits are then those 16: the general conversion rounds it up,
// where the standard one would round to even.
int significantDigits(double value, DigitBuffer& digits)
{
    char buf[64];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* end = shortest.ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    digits.clear();
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            digits.append(*c);
    int exponent = 0;
    if (digits.size() <= 15) {
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    } else if (digits.size() == 16 && digits.back() == '5') {
        const QByteArray general = QByteArray::number(value, 'e', 14); // d.dddddddddddddde+XX
        digits.clear();
        digits.append(general.constData(), 1);
        digits.append(general.constData() + 2, 14);
        exponent = general.mid(general.indexOf('e') + 1).toInt();
    } else {
        const auto rounded = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        digits.clear();
        digits.append(buf, 1);
        digits.append(buf + 2, 14);
        std::from_chars(buf + 17 + (buf[17] == '+'), rounded.ptr, exponent);
    }
    while (digits.size() < 15)
        digits.append('0');
    return exponent;
}

// What roundDigits gives for a value of a few digits (an amount, a
// quantity), found without converting it to text: scaled to whole units of
// its last place and rounded there. Its 15 digits lie within 5e-15 of its
// size of the value, so they round the same way unless the scaled value is
// that near to half a unit; then, or when the value is too large for whole
// units to be exact, returns -1.
int roundScaled(double a, int decimals, DigitBuffer& digits)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= int(std::size(kScale)))
        return -1;
    const double x = a * kScale[decimals];
    if (!(x < 1e15))
        return -1;
    const double whole = std::floor(x);
    if (std::fabs(x - whole - 0.5) <= x * 1e-14)
        return -1;
    quint64 units = quint64(whole) + (x - whole > 0.5);
    char reversed[24];
    int n = 0;
    for (; units > 0; units /= 10)
        reversed[n++] = char('0' + units % 10);
    while (n < decimals)
        reversed[n++] = '0';
    digits.resize(n);
    std::reverse_copy(reversed, reversed + n, digits.begin());
    return n - decimals;
}

// The absolute value rounded half away from zero to `decimals` places, from
// its 15 significant digits: `digits` gets the integer digits (no leading
// zeros) followed by exactly `decimals` fraction digits; returns the number of
// integer digits.
int roundDigits(double value, int decimals, DigitBuffer& digits)
{
    const double a = std::fabs(value);
    if (const int intCount = roundScaled(a, decimals, digits); intCount >= 0)
        return intCount;
    int intCount = significantDigits(a, digits) + 1; // digits before the point
    if (a == 0.0)
        intCount = 1;
    // Align so that `digits` starts at the first integer place (pad in front when the value is below 1).
    if (intCount < 0) {
        digits.insert(digits.begin(), -intCount, '0');
        intCount = 0;
    }
    const int keep = intCount + decimals;
    while (digits.size() < keep + 1)
        digits.append('0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++intCount;
        }
    }
    int leading = 0;
    while (leading < intCount && digits[leading] == '0')
        ++leading;
    digits.remove(0, leading);
    return intCount - leading;
}
} // namespace

NumberFormat::NumberFormat(const QString& pattern, const QLocale& locale)
    : m_pattern(pattern), m_locale(locale), m_group(locale.groupSeparator()), m_point(locale.decimalPoint()),
      m_minus(locale.negativeSign())
{
    const int dot = int(pattern.indexOf(u'.'));
    m_intPart = dot < 0 ? pattern : pattern.left(dot);
    m_fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    bool seenZero = false;
    for (const QChar c : std::as_const(m_intPart)) {
        if (c == u',')
            m_grouping = true;
        seenZero = seenZero || c == u'0';
        if (c == u'0' || c == u'#') {
            ++m_placeholders;
            m_minInt += seenZero;
        }
    }
    int place = 0;
    for (const QChar c : std::as_const(m_fracPart)) {
        if (c != u'0' && c != u'#')
            continue;
        ++place;
        if (c == u'0')
            m_minFrac = place;
    }
    m_decimals = place;
}

QString NumberFormat::format(double value) const
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    DigitBuffer digits;
    const int intCount = roundDigits(value, m_decimals, digits);
    const char* frac = digits.constData() + intCount;
    const bool zero = intCount == 0 && std::all_of(frac, frac + m_decimals, [](char c) { return c == '0'; });

    // The integer part right to left, into the end of `whole`: digits into the
    // placeholders, literals in place, the digits left over into the leftmost
    // placeholder, a group separator before every third digit.
    const qsizetype room = m_intPart.size() + qsizetype(m_placeholders + intCount) * (1 + m_group.size());
    QVarLengthArray<QChar, 96> whole(room);
    QChar* const end = whole.data() + room;
    QChar* p = end;
    QChar* leftmostDigit = end; // the sign goes in front of it (without a digit: after the literals)
    int next = intCount - 1;    // next digit to write
    int written = 0;
    const auto writeDigit = [&](char d) {
        if (m_grouping && written > 0 && written % 3 == 0) {
            p -= m_group.size();
            std::copy(m_group.cbegin(), m_group.cend(), p);
        }
        *--p = QChar(d);
        ++written;
        leftmostDigit = p;
    };
    int place = 0;
    for (qsizetype i = m_intPart.size() - 1; i >= 0; --i) {
        const QChar c = m_intPart.at(i);
        if (c == u',')
            continue;
        if (c != u'0' && c != u'#') {
            *--p = c;
            continue;
        }
        ++place;
        if (next >= 0)
            writeDigit(digits[next--]);
        else if (place <= m_minInt)
            writeDigit('0');
        while (place == m_placeholders && next >= 0)
            writeDigit(digits[next--]);
    }
    while (m_placeholders == 0 && next >= 0)
        writeDigit(digits[next--]);

    // The fraction: trailing zeros dropped down to the digits always written;
    // the point only when a digit follows it.
    int fracDigits = m_decimals;
    while (fracDigits > m_minFrac && frac[fracDigits - 1] == '0')
        --fracDigits;
    QVarLengthArray<QChar, 32> fraction;
    if (fracDigits > 0)
        fraction.append(m_point.constData(), m_point.size());
    place = 0;
    for (const QChar c : m_fracPart) {
        if (c != u'0' && c != u'#')
            fraction.append(c);
        else if (place++ < fracDigits)
            fraction.append(QChar(frac[place - 1]));
    }

    const qsizetype sign = value < 0 && !zero ? m_minus.size() : 0;
    QString out(qsizetype(end - p) + sign + fraction.size(), Qt::Uninitialized);
    QChar* o = std::copy(const_cast<const QChar*>(p), const_cast<const QChar*>(leftmostDigit), out.data());
    if (sign > 0)
        o = std::copy(m_minus.cbegin(), m_minus.cend(), o);
    o = std::copy(const_cast<const QChar*>(leftmostDigit), const_cast<const QChar*>(end), o);
    std::copy(fraction.cbegin(), fraction.cend(), o);
    return out;
}

QString formatNumber(const QString& pattern, double value, const QLocale& locale)
{
    // The patterns of a report's columns come again and again: a few are kept read.
    thread_local std::vector<NumberFormat> known;
    for (const NumberFormat& f : known)
        if (f.pattern() == pattern && f.locale() == locale)
            return f.format(value);
    if (known.size() >= 16)
        known.erase(known.begin());
    known.emplace_back(pattern, locale);
    return known.back().format(value);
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

#include "reports/CellText.h"

#include "data/Values.h"

#include <algorithm>
#include <bit>

namespace {
// Whether a cell's text made from `a` serves for `b`: the same type and the
// same value, to the bit (a date-time also in the same zone).
bool sameCell(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    switch (a.typeId()) {
    case QMetaType::QString:
        return a.toString() == b.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::Double:
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case QMetaType::QDate:
        return a.toDate() == b.toDate();
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x == y && x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc();
    }
    default:
        return false;
    }
}
// Whether a date mask prints nothing but the day's parts (no time, no literal letters).
bool showsDayAlone(const QString& mask)
{
    return std::all_of(mask.begin(), mask.end(),
                       [](QChar c) { return !c.isLetter() || c == u'd' || c == u'M' || c == u'y'; });
}

// The day a date cell prints, as the column's format reads it: a date, a
// date-time, or a text starting with an ISO date (as SQLite keeps them).
// Anything it is not sure of gives no day.
std::optional<qint64> dayOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (const QDate d = v.toDate(); d.isValid())
            return d.toJulianDay();
        return std::nullopt;
    case QMetaType::QDateTime:
        if (const QDateTime dt = v.toDateTime(); dt.isValid())
            return dt.date().toJulianDay();
        return std::nullopt;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
            return std::nullopt;
        int parts[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
        for (int p = 0; p < 3; ++p)
            for (int i = from[p]; i < to[p]; ++i) {
                if (!s[i].isDigit() || s[i].unicode() > u'9')
                    return std::nullopt;
                parts[p] = parts[p] * 10 + (s[i].unicode() - u'0');
            }
        if (const QDate d(parts[0], parts[1], parts[2]); d.isValid())
            return d.toJulianDay();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

// The parts of a date mask of two-digit days and months, four-digit years and
// signs between them; none for any other mask.
template <typename Part> std::optional<std::vector<Part>> dayParts(const QString& mask)
{
    std::vector<Part> parts;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        if (c == u'\'')
            return std::nullopt;
        if (!c.isLetter()) {
            parts.push_back({Part::Sign, c});
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < mask.size() && mask.at(i + run) == c)
            ++run;
        if (c == u'd' && run == 2)
            parts.push_back({Part::Day, c});
        else if (c == u'M' && run == 2)
            parts.push_back({Part::Month, c});
        else if (c == u'y' && run == 4)
            parts.push_back({Part::Year, c});
        else
            return std::nullopt;
        i += run;
    }
    return parts;
}
CellFormat::CellFormat(const ReportColumn& c) : m_column(c)
{
    if (c.kind == ReportColumn::Kind::Number && !c.mask.isEmpty())
        m_number.emplace(c.mask);
    if (c.kind == ReportColumn::Kind::Date)
        m_dayParts = dayParts<DayPart>(c.mask);
}

QString CellFormat::day(const QDate& day, const QVariant& v) const
{
    // The calendar's formatter writes these parts in digits of the C locale, zero-padded.
    if (!m_dayParts || day.year() < 1000 || day.year() > 9999)
        return text(v);
    QString out;
    out.reserve(qsizetype(m_dayParts->size()) + 8);
    const auto digits = [&out](int n, int width) {
        for (int unit = width == 4 ? 1000 : 10; unit > 0; unit /= 10)
            out += QChar(u'0' + n / unit % 10);
    };
    for (const DayPart& p : *m_dayParts)
        switch (p.kind) {
        case DayPart::Sign:
            out += p.sign;
            break;
        case DayPart::Day:
            digits(day.day(), 2);
            break;
        case DayPart::Month:
            digits(day.month(), 2);
            break;
        case DayPart::Year:
            digits(day.year(), 4);
            break;
        }
    return out;
}

QString CellFormat::text(const QVariant& v) const
{
    return m_number ? m_number->format(Values::toDouble(v)) : m_column.format(v);
}

QString CellFormat::number(double d) const
{
    return m_number ? m_number->format(d) : m_column.format(d);
}

CellTexts::CellTexts(const QList<ReportColumn>& columns)
{
    for (const ReportColumn& c : columns)
        add(c);
}

int CellTexts::add(const ReportColumn& column)
{
    m_formats.emplace_back(column);
    m_kinds.push_back(column.kind);
    m_byDay.push_back(column.kind == ReportColumn::Kind::Date && showsDayAlone(column.mask));
    m_numbers.emplace_back();
    m_last.emplace_back();
    return int(m_formats.size()) - 1;
}

template <typename Make> QString CellTexts::remembered(int column, quint64 key, Make&& make)
{
    const std::size_t slot = std::size_t(((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    Known& k = m_numbers[std::size_t(column)][slot];
    if (!k.set || k.bits != key) {
        k.text = make(m_formats[std::size_t(column)]);
        k.bits = key;
        k.set = true;
    }
    return k.text;
}

QString CellTexts::number(int column, double d)
{
    return remembered(column, std::bit_cast<quint64>(d), [d](const CellFormat& f) { return f.number(d); });
}

QString CellTexts::text(int column, const QVariant& v)
{
    const ReportColumn::Kind kind = m_kinds[std::size_t(column)];
    if (kind == ReportColumn::Kind::Number)
        return number(column, Values::toDouble(v));
    if (m_byDay[std::size_t(column)])
        if (const std::optional<qint64> day = dayOf(v))
            return remembered(column, quint64(*day),
                              [&](const CellFormat& f) { return f.day(QDate::fromJulianDay(*day), v); });
    // A text, or a whole number in a text column (an invoice number), printed
    // as it is: cheaper to write than to look up, and rarely the same again.
    if (kind == ReportColumn::Kind::Text && !v.isNull())
        switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        default:
            break;
        }
    Last& m = m_last[std::size_t(column)];
    if (!m.set || !sameCell(m.value, v)) {
        m.text = m_formats[std::size_t(column)].text(v);
        m.value = v;
        m.set = true;
    }
    return m.text;
}

#include "reports/CellText.h"

#include "data/Values.h"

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
} // namespace

CellFormat::CellFormat(const ReportColumn& c) : m_column(c)
{
    if (c.kind == ReportColumn::Kind::Number && !c.mask.isEmpty())
        m_number.emplace(c.mask);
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
    m_numbers.emplace_back();
    m_last.emplace_back();
    return int(m_formats.size()) - 1;
}

QString CellTexts::number(int column, double d)
{
    const quint64 bits = std::bit_cast<quint64>(d);
    const std::size_t slot = std::size_t(((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    Known& k = m_numbers[std::size_t(column)][slot];
    if (!k.set || k.bits != bits) {
        k.text = m_formats[std::size_t(column)].number(d);
        k.bits = bits;
        k.set = true;
    }
    return k.text;
}

QString CellTexts::text(int column, const QVariant& v)
{
    const ReportColumn::Kind kind = m_kinds[std::size_t(column)];
    if (kind == ReportColumn::Kind::Number)
        return number(column, Values::toDouble(v));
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

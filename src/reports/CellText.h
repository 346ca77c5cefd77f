#pragma once

#include "reports/Format.h"
#include "reports/ReportDef.h"

#include <array>
#include <optional>
#include <vector>

// A column's texts as ReportColumn::format writes them, its number pattern
// read once instead of for every value.
class CellFormat {
public:
    explicit CellFormat(const ReportColumn& c);
    QString text(const QVariant& v) const;
    // A number column's text of a value: the same as text() of that number.
    QString number(double d) const;

private:
    ReportColumn m_column;
    std::optional<NumberFormat> m_number;
};

// The printed texts of a report's columns, made row after row. A number
// column's text depends on its value alone, and the amounts of a shop's few
// hundred prices and quantities come again and again: each column keeps the
// texts of the values it made last, found by the value's bits. Any other
// value is compared with the column's last one (a date repeated from the row
// before); a text is printed as it is.
class CellTexts {
public:
    CellTexts() = default;
    explicit CellTexts(const QList<ReportColumn>& columns);
    // Another cell, printed as the column; returns its number.
    int add(const ReportColumn& column);
    QString text(int column, const QVariant& v);
    // A number column's text of its value as a number.
    QString number(int column, double d);

private:
    struct Known {
        quint64 bits = 0;
        QString text;
        bool set = false;
    };
    struct Last {
        QVariant value;
        QString text;
        bool set = false;
    };
    static constexpr int kSlotBits = 8;
    using Numbers = std::array<Known, std::size_t(1) << kSlotBits>;

    std::vector<CellFormat> m_formats;
    std::vector<ReportColumn::Kind> m_kinds;
    std::vector<Numbers> m_numbers; // per column: its numbers' recent texts
    std::vector<Last> m_last;       // per column: the last value of another kind
};

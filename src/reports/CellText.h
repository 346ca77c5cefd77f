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
    // A date column's text of `v`, whose day is `day`: the same as text(v).
    QString day(const QDate& day, const QVariant& v) const;

private:
    // A part of a date mask made of nothing but "dd", "MM", "yyyy" and signs.
    struct DayPart {
        enum Kind { Sign, Day, Month, Year } kind;
        QChar sign;
    };
    ReportColumn m_column;
    std::optional<NumberFormat> m_number;
    std::optional<std::vector<DayPart>> m_dayParts; // written without the calendar's formatter
};

// The printed texts of a report's columns, made row after row. A number
// column's text depends on its value alone, and the amounts of a shop's few
// hundred prices and quantities come again and again: each column keeps the
// texts of the values it made last, found by the value's bits. A date column
// whose mask shows the day alone does the same by the day (the rows of a
// report in another order than by date come back to the same few days). Any
// other value is compared with the column's last one; a text is printed as it
// is.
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

    // The text kept under `key` (a number's bits, a day), else made by `make` from the column's format.
    template <typename Make> QString remembered(int column, quint64 key, Make&& make);

    std::vector<CellFormat> m_formats;
    std::vector<ReportColumn::Kind> m_kinds;
    std::vector<bool> m_byDay;      // per column: a date printed by its day alone
    std::vector<Numbers> m_numbers; // per column: its numbers' (or days') recent texts
    std::vector<Last> m_last;       // per column: the last value of another kind
};

#pragma once

// What the stock reports must print, worked out from raw stock and usage rows
// without the report code: shared by the fixture tests and the demo shop checks.
#include "PeriodCases.h"
#include "reports/Format.h"
#include "reports/ReportDef.h"

#include <algorithm>
#include <map>
#include <vector>

namespace StockCases {

inline const QString kAll = QStringLiteral("All");

inline QString amount(double v)
{
    return formatNumber(QStringLiteral("###,###,##0.00"), v);
}

inline QString count(double v)
{
    return formatNumber(QStringLiteral("###,###,##0"), v);
}

struct Item {
    QString code, barcode, desc, dept;
    double level = 0;
    double reorder = 0;
    double cost = 0, price1 = 0, price2 = 0, price3 = 0;
};

struct Usage {
    QDate date;
    QString code, desc;
    double qty = 0, cost = 0;
};

// The items of the department ("All": every item) in the lists' order: department, description, code.
inline std::vector<Item> listed(std::vector<Item> items, const QString& dept)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Item& i) { return dept != kAll && i.dept != dept; }),
                items.end());
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.dept, a.desc, a.code) < std::tie(b.dept, b.desc, b.code);
    });
    return items;
}

// The printed lines of a report in order: group headings as "# caption",
// detail lines as their texts joined by "|", the summary as "= caption|texts".
inline QStringList linesOf(const ReportResult& r)
{
    QStringList out;
    for (const ReportLine& l : r.lines)
        switch (l.kind) {
        case BandKind::GroupHeader:
            out << QStringLiteral("# ") + l.caption;
            break;
        case BandKind::Detail:
            out << l.texts.join(u'|');
            break;
        case BandKind::Summary:
            out << QStringLiteral("= ") + l.caption + u'|' + l.texts.join(u'|');
            break;
        default:
            out << QStringLiteral("? ") + l.caption;
        }
    return out;
}

// The stock holding list: each item, then the cost and prices times the level summed.
inline QStringList expectedHolding(const std::vector<Item>& items, const QString& dept, bool threePrices)
{
    QStringList out;
    double cost = 0, p1 = 0, p2 = 0, p3 = 0;
    for (const Item& i : listed(items, dept)) {
        QStringList line{i.code, i.barcode, i.desc};
        if (dept == kAll)
            line << i.dept;
        line << count(i.level) << count(i.reorder) << amount(i.cost) << amount(i.price1);
        if (threePrices)
            line << amount(i.price2) << amount(i.price3);
        out << line.join(u'|');
        cost += i.cost * i.level;
        p1 += i.price1 * i.level;
        p2 += i.price2 * i.level;
        p3 += i.price3 * i.level;
    }
    QStringList totals(dept == kAll ? 6 : 5);
    totals << amount(cost) << amount(p1);
    if (threePrices)
        totals << amount(p2) << amount(p3);
    out << QStringLiteral("= TOTAL STOCK HOLDING|") + totals.join(u'|');
    return out;
}

// The items of a department list that `keep` keeps, under a heading per department.
template <typename Keep, typename Line>
QStringList perDepartment(const std::vector<Item>& items, const QString& dept, Keep keep, Line line)
{
    QStringList out;
    QString heading;
    for (const Item& i : listed(items, dept))
        if (keep(i)) {
            if (out.isEmpty() || heading != i.dept)
                out << QStringLiteral("# ") + (heading = i.dept);
            out << line(i).join(u'|');
        }
    return out;
}

inline QStringList expectedReorder(const std::vector<Item>& items, const QString& dept)
{
    return perDepartment(
        items, dept, [](const Item& i) { return i.reorder != 0 && i.level < i.reorder; },
        [](const Item& i) {
            return QStringList{i.code, i.desc, amount(i.level), count(i.reorder),
                               amount(i.reorder - i.level)};
        });
}

inline QStringList expectedStockTake(const std::vector<Item>& items, const QString& dept)
{
    return perDepartment(
        items, dept, [](const Item&) { return true; },
        [](const Item& i) {
            return QStringList{i.code, i.desc, {}, {}};
        });
}

inline QStringList expectedUsage(const std::vector<Usage>& rows, const QDate& from, const QDate& to)
{
    std::map<std::pair<QString, QString>, std::pair<double, double>> sums;
    for (const Usage& u : rows)
        if (u.date >= from && u.date <= to) {
            auto& [qty, cost] = sums[{u.code, u.desc}];
            qty += u.qty;
            cost += u.cost;
        }
    QStringList out;
    for (const auto& [key, v] : sums)
        out << QStringList{key.first, key.second, amount(v.first), amount(v.second)}.join(u'|');
    return out;
}

// What one raw material of one produced item adds up to over the period.
struct ProducedSum {
    QString itemDesc;
    double used = 0, cost = 0, made = 0;
};
// Produced item -> (raw material description, raw material code) -> sums.
using ProducedSums = std::map<QString, std::map<std::pair<QString, QString>, ProducedSum>>;

// The production usage: a heading per produced item, a line per raw material.
inline QStringList expectedProduction(const ProducedSums& byItem)
{
    QStringList out;
    for (const auto& [item, raws] : byItem) {
        out << QStringLiteral("# ") + raws.begin()->second.itemDesc;
        for (const auto& [raw, s] : raws)
            out << QStringList{raw.first,      amount(s.made ? s.used / s.made : 0),
                               amount(s.made), amount(s.used),
                               amount(s.cost), amount(s.cost && s.used ? s.cost / s.used : 0)}
                       .join(u'|');
    }
    return out;
}

// The CSV rows of lines in the form of linesOf(): a heading alone, the
// summary's caption in its first cell, numbers without grouping.
inline QStringList csvRows(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("# "))) {
            out << l.mid(2);
            continue;
        }
        const bool summary = l.startsWith(QLatin1String("= "));
        QStringList cells = summary ? l.mid(2).split(u'|') : l.split(u'|');
        if (summary && cells.value(1).isEmpty())
            cells.removeAt(1);
        for (QString& c : cells)
            if (!c.isEmpty() && (c.at(0).isDigit() || c.at(0) == u'-'))
                c.remove(u',');
        out << cells.join(u',');
    }
    return out;
}
} // namespace StockCases

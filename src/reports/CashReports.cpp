/*
 * Builds the report definitions for the petty cash voucher, the petty cash summary and the
 * consolidated turnover. The voucher and summary are queries over CashRemove that the report
 * engine runs; the summary reuses pettyCashList, so it prints the dialog's list in the dialog's
 * order. The consolidated turnover is computed here instead: two grouped queries are merged per
 * calendar day in whole cents and handed over as ready rows. A band hook then blanks the GRV count
 * of days without GRVs. Every period is half-open, from its first day up to the day after its
 * last.
 */
#include "reports/CashReports.h"

#include "data/Database.h"
#include "data/Values.h"
#include "reports/Format.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace {
const QString kAmount = QStringLiteral("###,###,##0.00");
const QString kVoucherAmount = QStringLiteral("#####0.00");
const QString kCount = QStringLiteral("###,###,##0");
// The reason value that turns the reason filter off.
const QString kAll = QStringLiteral("All");

QString period(const QDate& from, const QDate& to)
{
    return ReportText::shortDate(from) + QStringLiteral(" to ") + ReportText::shortDate(to);
}

// The period's rows, its last day included whatever time of day a date carries.
Params periodParams(const QDate& from, const QDate& to)
{
    // With from 1 March and to 31 March, next is 1 April, and the statements' < :next keeps every
    // row of 31 March.
    return {{QStringLiteral("from"), from}, {QStringLiteral("next"), to.addDays(1)}};
}

// Form name, title and business name, common to all three reports.
ReportDef base(const QString& form, const char* title, const ReportRequest& r)
{
    ReportDef def;
    def.name = form;
    def.title = QString::fromLatin1(title);
    def.businessName = r.businessName;
    return def;
}

qint64 cents(const QVariant& v)
{
    // The amount is rounded, not truncated: a value such as 19.99 can come out a hair under 1999
    // after the multiply, and rounding keeps it 1999.
    return qRound64(Values::toDouble(v) * 100.0);
}

// The voucher's document details above its reason and amount.
QString voucherDetails(const ReportRow& row)
{
    const QDate date = Values::toDate(row.value(QStringLiteral("CPDate")));
    const std::pair<const char*, QString> fields[] = {
        {"Date", ReportText::shortDate(date)},
        {"Time", row.text(QStringLiteral("CPTime"))},
        {"Station", row.text(QStringLiteral("CPStation"))},
        {"User", row.text(QStringLiteral("CPUser"))},
        {"Authorised by", row.text(QStringLiteral("CPAuth"))},
        {"Tracking Number", row.text(QStringLiteral("CpTrackNo"))},
    };
    QStringList lines{QStringLiteral("Document Details")};
    // Each field goes on its own indented line, as in "    Station: 2".
    for (const auto& [caption, value] : fields)
        lines << QStringLiteral("    %1: %2").arg(QString::fromLatin1(caption), value);
    // A blank line, then the heading over the reason and amount rows that follow.
    lines << QString() << QStringLiteral("Reason/Details");
    return lines.join(u'\n');
}
} // namespace

CashReports::Statement CashReports::pettyCashList(const QDate& from, const QDate& to, const QString& reason)
{
    Statement s{QStringLiteral("select * from CashRemove where (CPDate >= :from) and (CPDate < :next)"),
                periodParams(from, to)};
    // Any reason but "All" adds a bound reason filter.
    if (reason != kAll) {
        s.sql += QStringLiteral(" and (CPReason = :reason)");
        s.params.insert(QStringLiteral("reason"), reason);
    }
    // Removals written in the same minute: the later one first.
    s.sql += QStringLiteral(" order by CPDate desc, CPTime desc, CPId desc");
    return s;
}

ReportDef CashReports::pettyCashVoucher(const ReportRequest& r)
{
    ReportDef def = base(kVoucherForm, "Petty Cash Voucher", r);
    def.titleLine = QStringLiteral("Petty Cash/Cash Removed Voucher RePrint");
    // Rows come in CPId order, so each CPId group below is one contiguous run.
    def.sql = QStringLiteral("select * from CashRemove where CpTrackNo = :track order by CPId");
    def.params = {{QStringLiteral("track"), r.voucher}};
    def.columns = {
        ReportColumn::text(QStringLiteral("CPReason"), QStringLiteral("Reason"), 2),
        ReportColumn::text(QStringLiteral("CPDesc"), QStringLiteral("Details"), 3),
        ReportColumn::number(QStringLiteral("CPAmount"), QStringLiteral("Amount"), 1.2, kVoucherAmount),
    };
    // Each voucher under its own details; tracking numbers are the tills' and may repeat.
    def.group = ReportGroup{QStringLiteral("CPId"), voucherDetails, {}, {}, true};
    def.summary = false;
    def.zebra = QColor();
    return def;
}

ReportDef CashReports::pettyCashSummary(const ReportRequest& r)
{
    ReportDef def = base(kSummaryForm, "Petty Cash Summary", r);
    def.titleLine = QStringLiteral("Cash Removed/Cash Payout from ") + period(r.sel.RangeFrom, r.sel.RangeTo);
    def.headerLabels = {QStringLiteral("Reason: ") + r.reason};
    def.orientation = QPageLayout::Landscape;
    // This is the same statement as the dialog's list, so the report holds the list's rows in the
    // list's order.
    const Statement s = pettyCashList(r.sel.RangeFrom, r.sel.RangeTo, r.reason);
    def.sql = s.sql;
    def.params = s.params;
    def.columns = {
        ReportColumn::date(QStringLiteral("CPDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::text(QStringLiteral("CPTime"), QStringLiteral("Time"), 0.7),
        ReportColumn::text(QStringLiteral("CPReason"), QStringLiteral("Reason"), 2),
        ReportColumn::text(QStringLiteral("CPUser"), QStringLiteral("User"), 1.4),
        ReportColumn::text(QStringLiteral("CPAuth"), QStringLiteral("Authorised by"), 1.4),
        ReportColumn::text(QStringLiteral("CpTrackNo"), QStringLiteral("Tracking Number"), 1.6),
        ReportColumn::number(QStringLiteral("CPAmount"), QStringLiteral("Amount"), 1.1, kVoucherAmount),
        ReportColumn::text(QStringLiteral("CPDesc"), QStringLiteral("Details/Comments"), 2.2),
        ReportColumn::text(QStringLiteral("CPStation"), QStringLiteral("Station"), 1),
    };
    def.zebra = QColor(0xEA, 0xEA, 0xEA); // 15395562
    def.summaryCaption = QStringLiteral("Total for Period: ");
    def.totals = {ReportTotal::sum(QStringLiteral("CPAmount"), kAmount)};
    return def;
}

std::vector<CashReports::Day> CashReports::consolidatedDays(Database& db, const QDate& from, const QDate& to)
{
    const Params params = periodParams(from, to);
    // A date that carries a time of day still counts for its calendar day.
    std::map<QDate, Day> days;
    auto sales = db.select(QStringLiteral("select InvDate, sum(InvTotal) as STot, count(InvNo) as SCount "
                                          "from InvHead where InvDate >= :from and InvDate < :next "
                                          "group by InvDate"),
                           params);
    while (sales.next()) {
        const QDate d = Values::toDate(sales.value(0));
        // Several groups of one calendar day, from stored values with different times, land on one
        // key here, so their totals and counts add up rather than overwrite each other.
        Day& day = days[d];
        day.date = d;
        day.salesCents += cents(sales.value(1));
        day.invoices += Values::toInt(sales.value(2));
    }
    auto purchases = db.select(QStringLiteral("select PurDate, sum(PurTotal) as PTot, count(PurNo) as PCount "
                                              "from PurHead where PurDate >= :from and PurDate < :next "
                                              "group by PurDate"),
                               params);
    while (purchases.next()) {
        // A find rather than days[...], so purchases never create a day.
        const auto it = days.find(Values::toDate(purchases.value(0)));
        if (it == days.end())
            continue; // GRVs of a day without sales are not listed
        it->second.purchaseCents += cents(purchases.value(1));
        // value_or(0) makes the first group of a day set the count and later groups add to it; a
        // day that no purchase group reaches keeps no count.
        it->second.grvs = it->second.grvs.value_or(0) + Values::toInt(purchases.value(2));
    }
    std::vector<Day> out;
    out.reserve(days.size());
    // The map is ordered by date, so the days come out oldest first.
    for (auto& [date, day] : days)
        out.push_back(day);
    return out;
}

ReportDef CashReports::consolidatedTurnover(const ReportRequest& r)
{
    ReportDef def = base(kConsolidatedForm, "Consolidated Turnover", r);
    def.titleLine =
        QStringLiteral("Consolidated Turnover for period ") + period(r.sel.RangeFrom, r.sel.RangeTo);
    // The column pairs' captions over their two columns each.
    def.headerLabels = {QString(), QStringLiteral("TURNOVER"), QStringLiteral("PURCHASES")};
    def.columns = {
        ReportColumn::date(QStringLiteral("ConsDate"), QStringLiteral("Date"), 2),
        ReportColumn::number(QStringLiteral("ConsSales"), QStringLiteral("Total"), 1, kAmount),
        ReportColumn::number(QStringLiteral("ConsCount"), QStringLiteral("No of Invoices"), 1, kCount),
        ReportColumn::number(QStringLiteral("ConsPurch"), QStringLiteral("Purchases"), 1, kAmount),
        ReportColumn::number(QStringLiteral("ConsPCount"), QStringLiteral("No of GRV's"), 1, kCount),
    };
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    // Totals cover the four figure columns; the date column has none.
    for (const char* key : {"ConsSales", "ConsCount", "ConsPurch", "ConsPCount"})
        def.totals << ReportTotal::sum(QString::fromLatin1(key));
    // Without a database there are no days to read, so the request is refused with a logic_error
    // before any rows are built.
    if (!r.db)
        throw std::logic_error("the consolidated turnover reads its days from the database it is given");
    // The rows are shared between the band hook and def.rows, so the hook reads the very rows the
    // report prints.
    auto rows = std::make_shared<ReportRows>();
    rows->fields = {QStringLiteral("ConsDate"), QStringLiteral("ConsSales"), QStringLiteral("ConsCount"),
                    QStringLiteral("ConsPurch"), QStringLiteral("ConsPCount")};
    // Cents go back to currency amounts, and a day without GRVs gets a null in the fifth field.
    for (const Day& d : consolidatedDays(*r.db, r.sel.RangeFrom, r.sel.RangeTo))
        rows->values.push_back({d.date, double(d.salesCents) / 100.0, d.invoices,
                                double(d.purchaseCents) / 100.0, d.grvs ? QVariant(*d.grvs) : QVariant()});
    // A day without GRVs shows no GRV count, not a 0.
    def.beforeBand = [rows](BandPrint& band) {
        // band.line indexes rows->values, and lines outside it are left alone. Field 4 is
        // ConsPCount, whose printed text is cleared when it is null.
        if (band.kind == BandKind::Detail && band.line >= 0 && band.line < int(rows->values.size()) &&
            rows->values[std::size_t(band.line)].at(4).isNull())
            band.texts[4].clear();
    };
    // The rows are moved only after the lambda has copied the pointer.
    def.rows = std::move(rows);
    return def;
}

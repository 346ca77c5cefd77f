// The statement of account of one debtor for a period.
#include "reports/DebtorReports.h"

#include "reports/Format.h"

#include <memory>

namespace {
const QString kAmount = QStringLiteral("###,###,#0.00");

// Binds every value under a name of its own, so that a value the statement
// needs in several places is bound once per place.
class Binder {
public:
    QString operator()(const QVariant& v)
    {
        const QString name = QStringLiteral("p%1").arg(m_params.size());
        m_params.insert(name, v);
        return u':' + name;
    }
    const Params& params() const { return m_params; }

private:
    Params m_params;
};

// What the lines carry from one to the next: the running balance and the
// ageing read with the balance brought forward.
struct StatementState {
    double balance = 0;
    double ageing[4] = {}; // current, 30, 60 and 90 days and over
};

// What the account owes at the end of the period on its invoices dated in
// [lo, hi): each invoice less the payments recorded against it by then.
QString outstanding(Binder& b, const ReportRequest& r, const QDate& lo, const QDate& hi)
{
    QString sql =
        QStringLiteral(
            "(select coalesce(sum(H.InvTotal - coalesce((select sum(P.DbtHistAmount) from DbtHistory P "
            "where P.DbtHistAccNo = H.InvDebtor and P.DbtHistInvNo = cast(H.InvNo as varchar(15)) "
            "and P.DbtHistDate < %1), 0)), 0) from InvHead H where H.InvDebtor = %2 and H.InvDate < %3")
            .arg(b(r.sel.RangeTo.addDays(1)), b(r.account), b(hi));
    if (lo.isValid())
        sql += QStringLiteral(" and H.InvDate >= ") + b(lo);
    return sql + u')';
}

// The balance brought forward and the ageing, on one line before the period's
// entries; there is no line at all for an account without a debtor or entries.
QString openingLine(Binder& b, const ReportRequest& r)
{
    const QDate next = r.sel.RangeTo.addDays(1);
    const QDate d30 = r.sel.RangeTo.addDays(-29), d60 = r.sel.RangeTo.addDays(-59),
                d90 = r.sel.RangeTo.addDays(-89);
    const QString opening =
        QStringLiteral(
            "(select coalesce(sum(InvTotal), 0) from InvHead where InvDebtor = %1 and InvDate < %2) - "
            "(select coalesce(sum(DbtHistAmount), 0) from DbtHistory where DbtHistAccNo = %3 and "
            "DbtHistDate < %4)")
            .arg(b(r.account), b(r.sel.RangeFrom), b(r.account), b(r.sel.RangeFrom));
    // The nulls are typed: a union takes a column's type from its first lines.
    return QStringLiteral(
               "select 0 as Grp, 0 as Seq, 0 as SortNo, cast(null as timestamp) as EntryDate, 'Balance "
               "brought forward' as Entry, cast(null as varchar(15)) as Ref, cast(null as int) as "
               "Receipt, cast(null as numeric(12, 2)) as Debit, cast(null as numeric(12, 2)) as Credit, ") +
           opening + QStringLiteral(" as Opening, ") + outstanding(b, r, d30, next) +
           QStringLiteral(" as Age0, ") + outstanding(b, r, d60, d30) + QStringLiteral(" as Age30, ") +
           outstanding(b, r, d90, d60) + QStringLiteral(" as Age60, ") + outstanding(b, r, {}, d90) +
           QStringLiteral(
               " as Age90 where exists (select 1 from Debtors where DbtAcc = %1) or exists (select 1 "
               "from InvHead where InvDebtor = %2) or exists (select 1 from DbtHistory where "
               "DbtHistAccNo = %3)")
               .arg(b(r.account), b(r.account), b(r.account));
}

QString statementSql(Binder& b, const ReportRequest& r)
{
    const QDate next = r.sel.RangeTo.addDays(1);
    const QString invoices =
        QStringLiteral(
            "select 1, 1, InvNo, InvDate, 'Invoice', cast(InvNo as varchar(15)), null, InvTotal, null, "
            "null, null, null, null, null from InvHead where InvDebtor = %1 and InvDate >= %2 and "
            "InvDate < %3")
            .arg(b(r.account), b(r.sel.RangeFrom), b(next));
    const QString payments =
        QStringLiteral(
            "select 1, 2, DbtReceipt, DbtHistDate, 'Payment', DbtHistInvNo, DbtReceipt, null, "
            "DbtHistAmount, null, null, null, null, null from DbtHistory where DbtHistAccNo = %1 and "
            "DbtHistDate >= %2 and DbtHistDate < %3")
            .arg(b(r.account), b(r.sel.RangeFrom), b(next));
    return QStringLiteral("select E.*, D.DbtCompany, D.DbtAdd1, D.DbtAdd2, D.DbtAdd3, D.DbtPAdd from (") +
           openingLine(b, r) + QStringLiteral(" union all ") + invoices + QStringLiteral(" union all ") +
           payments +
           QStringLiteral(
               ") E left join (select DbtCompany, DbtAdd1, DbtAdd2, DbtAdd3, DbtPAdd from Debtors where "
               "DbtID = (select min(DbtID) from Debtors where DbtAcc = %1)) D on 1 = 1 "
               "order by E.Grp, E.EntryDate, E.Seq, E.SortNo")
               .arg(b(r.account));
}

// The debtor's name and address, as the heading above the lines.
QString addressOf(const ReportRow& row)
{
    QStringList parts;
    for (const char* f : {"DbtCompany", "DbtAdd1", "DbtAdd2", "DbtAdd3", "DbtPAdd"})
        if (const QString t = row.text(QString::fromLatin1(f)).trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QStringLiteral(", "));
}
} // namespace

ReportDef DebtorReports::statement(const ReportRequest& request)
{
    auto state = std::make_shared<StatementState>();
    Binder b;
    ReportDef def;
    def.name = QStringLiteral("TfrmDebtorStatement");
    def.title = QStringLiteral("Statement of Account");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Statement of Account for period ") +
                    ReportText::shortDate(request.sel.RangeFrom) + QStringLiteral(" to ") +
                    ReportText::shortDate(request.sel.RangeTo);
    def.headerLabels = {QStringLiteral("Account No: ") + request.account};
    def.sql = statementSql(b, request);
    def.params = b.params();
    def.group = ReportGroup{QStringLiteral("DbtCompany"), addressOf, {}, {}, false}; // one heading
    def.columns = {
        ReportColumn::date(QStringLiteral("EntryDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::text(QStringLiteral("Entry"), QStringLiteral("Transaction"), 1.9),
        ReportColumn::text(QStringLiteral("Ref"), QStringLiteral("Invoice No"), 1),
        ReportColumn::text(QStringLiteral("Receipt"), QStringLiteral("Receipt No"), 1),
        ReportColumn::number(QStringLiteral("Debit"), QStringLiteral("Debit"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("Credit"), QStringLiteral("Credit"), 1.2, kAmount),
        ReportColumn::calculated(QStringLiteral("Balance"), QStringLiteral("Balance"), 1.3, kAmount,
                                 [state](const ReportRow& r) {
                                     if (r.number(QStringLiteral("Grp")) == 0) {
                                         state->balance = r.number(QStringLiteral("Opening"));
                                         const char* ages[] = {"Age0", "Age30", "Age60", "Age90"};
                                         for (int i = 0; i < 4; ++i)
                                             state->ageing[i] = r.number(QString::fromLatin1(ages[i]));
                                     } else {
                                         state->balance += r.number(QStringLiteral("Debit")) -
                                                           r.number(QStringLiteral("Credit"));
                                     }
                                     return state->balance;
                                 }),
    };
    def.summaryCaption = QStringLiteral("Closing balance");
    def.totals = {ReportTotal::sum(QStringLiteral("Debit")), ReportTotal::sum(QStringLiteral("Credit")),
                  ReportTotal::of(QStringLiteral("Balance"), kAmount,
                                  [state](const ReportSums&) { return QVariant(state->balance); })};
    def.summaryBlock = [state](const ReportSums&) {
        const double* a = state->ageing;
        return QList<QPair<QString, QString>>{
            {QStringLiteral("Current"), formatNumber(kAmount, a[0])},
            {QStringLiteral("30 days"), formatNumber(kAmount, a[1])},
            {QStringLiteral("60 days"), formatNumber(kAmount, a[2])},
            {QStringLiteral("90 days and over"), formatNumber(kAmount, a[3])},
            {QStringLiteral("Amount overdue"), formatNumber(kAmount, a[1] + a[2] + a[3])}};
    };
    // An invoice line has no credit and a payment no debit: those cells stay blank.
    def.beforeBand = [](BandPrint& band) {
        if (band.kind != BandKind::Detail)
            return;
        for (int c : {4, 5})
            if (c < band.texts.size() && band.texts[c] == formatNumber(kAmount, 0))
                band.texts[c].clear();
    };
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}

#include "reports/ReportCatalog.h"

#include "data/Database.h"
#include "data/TextUtil.h"
#include "data/Values.h"
#include "reports/SalesReports.h"

#include <map>

ReportSelection& ReportSelection::instance()
{
    static ReportSelection selection;
    return selection;
}

QString ReportCatalog::cliName(const QString& title)
{
    return title.trimmed().toLower().replace(u' ', u'-');
}

const QList<ReportEntry>& ReportCatalog::all()
{
    static const QList<ReportEntry> entries = [] {
        QList<ReportEntry> e = {
            {QStringLiteral("TfrmItmTurnList"),
             QStringLiteral("Item Turnover"),
             {},
             SalesReports::itemTurnoverList},
            {QStringLiteral("TfrmInvSummary"),
             QStringLiteral("Invoice Summary"),
             {},
             SalesReports::invoiceSummary},
        };
        for (auto& r : e)
            r.cliName = cliName(r.title);
        return e;
    }();
    return entries;
}

const ReportEntry* ReportCatalog::find(const QString& name)
{
    for (const ReportEntry& e : all())
        if (e.cliName == name || e.form == name)
            return &e;
    return nullptr;
}

ReportState& ReportCatalog::state(const QString& form)
{
    static std::map<QString, ReportState> states;
    return states[form];
}

QString ReportCatalog::businessName(Database& db)
{
    return ComplementText(Values::toString(db.scalar(QStringLiteral("select Company from System limit 1"))));
}

PreparedReport prepareReport(ReportDef def, ReportState& state, Database& db)
{
    PreparedReport p;
    p.result = ReportData::fetch(def, db);
    p.def = std::move(def);
    ReportEngine engine(p.def, state);
    engine.prepare(p.result);
    p.rendered = engine.render(p.result);
    return p;
}

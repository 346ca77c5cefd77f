/*
 * Opens the shared item list with a given statement, reads the six print-section names from the
 * System table and turns them into the Pr1 to Pr6 grid columns over the print-routing flags.
 */
#include "inventory/ItemQueries.h"

#include "data/TDM.h"
#include "inventory/OpenQuery.h"
#include "ui/Page.h"

ItemQueries::ItemQueries(TDM& dm) : m_dm(dm) {}

ItemQueries::ItemQueries(PageContext& ctx) : ItemQueries(ctx.dm) {}

void ItemQueries::open(const Statement& st, int pageRows)
{
    // Paging is set before the open so it applies to this read.
    m_items.setPaging(pageRows);
    openQuery(m_dm, m_items, st.sql, st.params);
}

QStringList ItemQueries::printSectionNames() const
{
    return ::printSectionNames(m_dm);
}

QStringList printSectionNames(TDM& dm)
{
    // Six empty names to start with, so a missing System row still yields six entries.
    QStringList names(6);
    Database::Rows r = dm.DBConnect().select(QStringLiteral(
        "select Printer1, Printer2, Printer3, Printer4, Printer5, Printer6 from System limit 1"));
    // Only the first System row is read.
    if (r.next())
        for (int i = 0; i < 6; ++i)
            names[i] = r.value(i).toString();
    return names;
}

QList<DatasetModel::Column> printRoutingColumns(const QStringList& sectionNames, bool editable)
{
    const QStringList flags{QStringLiteral("StkPrintKit"),  QStringLiteral("StkPrintBar"),
                            QStringLiteral("StkPrintSec3"), QStringLiteral("StkPrintSec4"),
                            QStringLiteral("PrintSec5"),    QStringLiteral("PrintSec6")};
    QList<DatasetModel::Column> cols;
    // One column per flag, Pr1 to Pr6 in flag order; sectionNames.value(i) gives an empty hint
    // when fewer than six names are passed.
    for (int i = 0; i < flags.size(); ++i)
        cols.append({flags[i],
                     QStringLiteral("Pr%1").arg(i + 1),
                     editable,
                     {},
                     Qt::AlignCenter,
                     true,
                     sectionNames.value(i)});
    return cols;
}

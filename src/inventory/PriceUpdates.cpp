/*
 * Loads the departments and the stock items for the price grid, and rebuilds the stock query for
 * each search text.
 */
#include "inventory/PriceUpdates.h"

#include "data/TDM.h"
#include "inventory/ItemQueries.h"
#include "inventory/OpenQuery.h"

PriceUpdates::PriceUpdates(TDM& dm) : m_dm(dm) {}

void PriceUpdates::open()
{
    openQuery(m_dm, m_depts, QStringLiteral("Select * from Dept order by DeptName"));
    search({});
}

// When the text does not qualify for a search, the plain Select of all Stock is returned with no
// parameters. Otherwise a dialect-specific LIKE on StkDesc is added, bound to the :search pattern.
Statement PriceUpdates::buildSearch(const QString& text) const
{
    Statement st{QStringLiteral("Select * from Stock"), {}};
    if (!kit::searchApplies(text))
        return st;
    st.sql += QStringLiteral(" where ") +
              kit::likeAny(m_dm.DBConnect().dialect(), {QStringLiteral("StkDesc")}, QStringLiteral("search"));
    st.params.insert(QStringLiteral("search"), kit::likePattern(text));
    return st;
}

void PriceUpdates::search(const QString& text)
{
    // The statement is stored before it runs, so lastStatement() gives what the current list was
    // opened with.
    m_last = buildSearch(text);
    openQuery(m_dm, m_items, m_last.sql, m_last.params);
}

QStringList PriceUpdates::printerHints() const
{
    // Returns at most four names, and fewer when fewer print sections exist.
    return printSectionNames(m_dm).mid(0, 4);
}

void PriceUpdates::close()
{
    m_items.close();
    m_depts.close();
}

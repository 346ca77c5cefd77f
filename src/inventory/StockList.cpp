#include "inventory/StockList.h"

#include "data/Notifier.h"
#include "data/StockTextIndex.h"
#include "data/TDM.h"
#include "inventory/ItemQueries.h"

StockList::StockList(TDM& dm, ItemQueries& items, Notifier& notifier)
    : m_dm(dm), m_items(items), m_notifier(notifier)
{
}

QString StockList::filterClause(StockFilter filter)
{
    switch (filter) {
    case StockFilter::Purchase:
        return QStringLiteral(" and StkPurch = 1");
    case StockFilter::Retail:
        return QStringLiteral(" and StkRetail = 1");
    case StockFilter::Recipe:
        return QStringLiteral(" and StkRecipe = 1");
    case StockFilter::All:
        break;
    }
    return {};
}

Statement StockList::buildSearch(const QString& text) const
{
    const QString clause = filterClause(m_filter);
    if (!kit::searchApplies(text)) {
        // The clause's leading " and " becomes " where ".
        return {clause.isEmpty() ? QStringLiteral("Select * from Stock")
                                 : QStringLiteral("Select * from Stock where ") + clause.mid(5),
                {}};
    }
    Database& db = m_dm.DBConnect();
    QString like = kit::likeAny(db.dialect(), StockTextIndex::fields(), QStringLiteral("search"));
    const Params params{{QStringLiteral("search"), kit::likePattern(text)}};
    // SQLite's full-text table names the candidates; the condition still decides.
    if (StockTextIndex(db).present() && !firstPageNearby(like + u' ' + clause, params))
        like = StockTextIndex::candidates(StockTextIndex::fields(), QStringLiteral("search")) +
               QStringLiteral(" and ") + like;
    return {QStringLiteral("Select * from Stock where ") + like + u' ' + clause, params};
}

// The full-text table finds a rare text at once, but a text of common
// trigrams ("DEPT 7") costs it the long lists of those trigrams. When the
// first page's items lie among the first items anyway, the plain condition
// finds them sooner: the list reads in key order and stops at a page.
bool StockList::firstPageNearby(const QString& condition, const Params& params) const
{
    constexpr int kNearby = 5000;
    Params p = params;
    p.insert(QStringLiteral("nearby"), kNearby);
    p.insert(QStringLiteral("page"), kPageRows + 1);
    // The key of the last of the first items bounds a scan of the table in key order.
    const QString sql = QStringLiteral(
        "select count(*) from (select 1 from Stock where ID <= coalesce((select ID from Stock order by ID "
        "limit 1 offset :nearby), (select max(ID) from Stock)) and %1 limit :page) found");
    return m_dm.DBConnect().scalar(sql.arg(condition), p).toInt() > kPageRows;
}

void StockList::search(const QString& text)
{
    run(buildSearch(text), text);
}

void StockList::searchAsTyped(const QString& text)
{
    Statement next = buildSearch(text);
    // A first or second character typed over the whole list leaves it as it
    // is: reading every item again would only show the same rows.
    if (!kit::searchApplies(text) && items().isOpen() && next.sql == m_last.sql &&
        next.params == m_last.params) {
        m_lastText = text;
        return;
    }
    run(std::move(next), text);
}

void StockList::run(Statement statement, const QString& text)
{
    m_last = std::move(statement);
    m_lastText = text;
    m_items.open(m_last, kPageRows);
}

Dataset& StockList::items()
{
    return m_items.items();
}

bool StockList::goToItem(const QVariant& id)
{
    Dataset& q = items();
    return q.isOpen() && !id.isNull() && q.locate(QStringLiteral("ID"), id);
}

bool StockList::isEmpty() const
{
    return m_items.isEmpty();
}

bool StockList::deleteCurrent()
{
    Dataset& q = items();
    if (isEmpty())
        return false;
    const QString code = q.field(QStringLiteral("StkCode")).asString();
    const QVariant sold =
        m_dm.DBConnect().scalar(QStringLiteral("Select 1 from InvDetails where InvDetPLU = :code limit 1"),
                                {{QStringLiteral("code"), code}});
    if (!sold.isNull()) {
        m_notifier.errorCloses(QStringLiteral("Cannot Delete\r\rInventory Item has Invoicing history"));
        return false;
    }
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    q.remove();
    return true;
}

void StockList::close()
{
    m_items.close();
}

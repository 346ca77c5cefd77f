// The paged side of Dataset (see setPaging): the first page on open, the
// next ones on demand, and reading on to a row that locate() looks for.
#include "data/Dataset.h"
#include "data/DatasetPaging.h"
#include "data/Values.h"

void Dataset::setPaging(int pageSize, const QStringList& sortFields)
{
    if (pageSize > 0 && m_held)
        throw DbError(QStringLiteral("A dataset holding its changes cannot read by pages"));
    m_pageSize = std::max(0, pageSize);
    m_sortFields = sortFields;
}

bool Dataset::canFetchMore() const
{
    return m_paging && m_more && isOpen();
}

int Dataset::fetchMore()
{
    if (!canFetchMore())
        return 0;
    const auto q = m_paging->rows(m_sql, m_params, m_pageEnd, m_pageSize + 1);
    return readMore(m_db->fetchAll(q.sql, q.params), m_pageSize);
}

// One row more than asked for says whether there are more to read.
void Dataset::readFirstPage(int rows)
{
    if (m_key.isEmpty())
        throw DbError(QStringLiteral("A paged dataset needs a key column to order by"));
    m_paging = std::make_unique<KeysetPaging>(m_sortFields + QStringList{m_key});
    const auto q = m_paging->rows(m_sql, m_params, {}, rows + 1);
    auto first = m_db->fetchAll(q.sql, q.params);
    const int read = first->rowCount();
    const int take = std::min(read, rows);
    auto pages = std::make_unique<ResultPages>(std::move(first));
    m_pages = pages.get();
    load(std::move(pages), take);
    m_more = read > rows;
    m_pageEnd = take > 0 ? positionOf(*m_result, take - 1) : QVector<QVariant>();
}

// Adds a page's first `limit` rows (0: all of them) after the rows read, and
// shows those the filter accepts; returns how many it shows.
int Dataset::readMore(std::unique_ptr<ResultTable> page, int limit)
{
    const int read = page->rowCount();
    const int take = limit > 0 ? std::min(read, limit) : read;
    m_more = limit > 0 && read > limit;
    if (take == 0)
        return 0;
    const int first = m_pages->append(std::move(page));
    m_pageEnd = positionOf(*m_result, first + take - 1);
    const std::size_t from = m_rows.size();
    takeRows(first, take);
    return showRows(from);
}

int Dataset::showRows(std::size_t from)
{
    std::vector<int> shown;
    for (std::size_t i = from; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(RecordView(this, int(i))))
            shown.push_back(int(i));
    if (shown.empty())
        return 0;
    const int first = recordCount();
    Q_EMIT aboutToAppendRows(first, first + int(shown.size()) - 1);
    m_visible.insert(m_visible.end(), shown.begin(), shown.end());
    Q_EMIT rowsAppended();
    if (m_current < 0) // every row read before was filtered out
        setCurrent(0);
    return int(shown.size());
}

int Dataset::readRest()
{
    if (!canFetchMore())
        return 0;
    const auto q = m_paging->rows(m_sql, m_params, m_pageEnd, 0);
    return readMore(m_db->fetchAll(q.sql, q.params), 0);
}

// Reads through the next row whose field equals the value, when the database
// has one; false when it has none.
bool Dataset::readThroughMatch(int field, const QVariant& value)
{
    const auto find = m_paging->find(m_sql, m_params, m_pageEnd, m_fields.at(field), value);
    const auto found = m_db->fetchAll(find.sql, find.params);
    if (found->rowCount() == 0)
        return false;
    const auto q = m_paging->rowsThrough(m_sql, m_params, m_pageEnd, positionOf(*found, 0, 0));
    readMore(m_db->fetchAll(q.sql, q.params), 0);
    m_more = true; // the rows after it are still to read
    return true;
}

// The values of the order's columns of a row of `result`: the dataset's
// columns of those names, or the result's columns from `firstColumn` on.
QVector<QVariant> Dataset::positionOf(const ResultTable& result, int row, int firstColumn) const
{
    QVector<QVariant> out;
    for (int i = 0; i < m_paging->order().size(); ++i) {
        const int field = fieldIndex(m_paging->order().at(i));
        if (field < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(m_paging->order().at(i)));
        out << normalise(result.value(row, firstColumn < 0 ? field : firstColumn + i),
                         m_columns.value(field));
    }
    return out;
}

// A row posted here, inserted ones included, is not shown again by a later page.
void Dataset::rememberKey(int dataRow)
{
    const int key = m_paging ? fieldIndex(m_key) : -1;
    if (key >= 0)
        m_pageKeys.insert(Values::toString(cellValue(dataRow, key)));
}

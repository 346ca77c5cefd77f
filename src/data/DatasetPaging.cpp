#include "data/DatasetPaging.h"

#include <algorithm>
#include <QRegularExpression>

namespace {
const QString kLimit = QStringLiteral("page_limit");
const QString kFind = QStringLiteral("page_find");
} // namespace

KeysetPaging::KeysetPaging(const QStringList& order)
{
    if (order.isEmpty())
        throw DbError(QStringLiteral("A paged dataset needs a key column to order by"));
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& column : order) {
        const QRegularExpressionMatch m = direction.match(column.trimmed());
        m_descending << (m.hasMatch() &&
                         m.captured(1).compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0);
        m_order << (m.hasMatch() ? column.trimmed().left(m.capturedStart()) : column.trimmed());
    }
}

// The step past p's value on one column: nulls count as larger than every
// value (last going up, first going down) and equal nothing. Empty when no
// row passes p's value on that column alone.
QString KeysetPaging::beyond(int i, const QVariant& p, const QString& mark) const
{
    const QString column = m_order.at(i);
    const bool last = i + 1 == m_order.size();
    if (m_descending.at(i)) {
        if (p.isNull())
            return QStringLiteral("%1 is not null").arg(column);
        return QStringLiteral("%1 < :%2").arg(column, mark);
    }
    if (p.isNull())
        return {};
    return last ? QStringLiteral("%1 > :%2").arg(column, mark)
                : QStringLiteral("(%1 > :%2 or %1 is null)").arg(column, mark);
}

// Row by row, "after p" is: equal on the columns before i and beyond p on
// column i, for some i. Written out, not as a row-value comparison, because
// of the nulls (see beyond()). It is null, not false, for some rows before p
// (a null compared with p's value on a column going down).
QString KeysetPaging::after(const Position& p, const QString& prefix, Params& params) const
{
    const int last = int(m_order.size()) - 1;
    if (p.size() != m_order.size() || p.at(last).isNull())
        throw DbError(QStringLiteral("A paged dataset's key cannot be null"));
    QStringList equal, terms;
    for (int i = 0; i <= last; ++i) {
        const QString column = m_order.at(i);
        const QString mark = QStringLiteral("%1_%2").arg(prefix).arg(i);
        if (!p.at(i).isNull())
            params.insert(mark, p.at(i));
        const QString step = beyond(i, p.at(i), mark);
        if (!step.isEmpty())
            terms << u'(' + QStringList(equal + QStringList{step}).join(QStringLiteral(" and ")) + u')';
        equal << (p.at(i).isNull() ? QStringLiteral("%1 is null").arg(column)
                                   : QStringLiteral("%1 = :%2").arg(column, mark));
    }
    return u'(' + terms.join(QStringLiteral(" or ")) + u')';
}

QString KeysetPaging::select(const QString& columns, const QString& sql, const QStringList& conditions) const
{
    // Spelt out for both engines (SQLite's nulls are the smallest values);
    // PostgreSQL's indexes keep them in this order, so they serve it.
    QStringList order;
    for (int i = 0; i < m_order.size(); ++i) {
        QString column = m_order.at(i);
        if (m_descending.at(i))
            column += QStringLiteral(" desc");
        if (i + 1 < m_order.size()) // the key is never null
            column += m_descending.at(i) ? QStringLiteral(" nulls first") : QStringLiteral(" nulls last");
        order << column;
    }
    QString out = QStringLiteral("select %1 from (%2) paged").arg(columns, sql);
    if (!conditions.isEmpty())
        out += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return out + QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
}

KeysetPaging::Query KeysetPaging::rows(const QString& sql, const Params& params, const Position& after,
                                       int limit) const
{
    Query q{{}, params};
    QStringList conditions;
    if (!after.isEmpty())
        conditions << this->after(after, QStringLiteral("page_a"), q.params);
    q.sql = select(QStringLiteral("*"), sql, conditions);
    if (limit > 0) {
        q.sql += QStringLiteral(" limit :") + kLimit;
        q.params.insert(kLimit, limit);
    }
    return q;
}

KeysetPaging::Query KeysetPaging::rowsThrough(const QString& sql, const Params& params, const Position& after,
                                              const Position& last) const
{
    Query q{{}, params};
    QStringList conditions;
    if (!after.isEmpty())
        conditions << this->after(after, QStringLiteral("page_a"), q.params);
    conditions << QStringLiteral("not coalesce(%1, false)")
                      .arg(this->after(last, QStringLiteral("page_b"), q.params));
    q.sql = select(QStringLiteral("*"), sql, conditions);
    return q;
}

KeysetPaging::Query KeysetPaging::find(const QString& sql, const Params& params, const Position& after,
                                       const QString& field, const QVariant& value) const
{
    Query q{{}, params};
    QStringList conditions;
    if (!after.isEmpty())
        conditions << this->after(after, QStringLiteral("page_a"), q.params);
    conditions << QStringLiteral("%1 = :%2").arg(field, kFind);
    q.params.insert(kFind, value);
    q.sql = select(m_order.join(QStringLiteral(", ")), sql, conditions) + QStringLiteral(" limit 1");
    return q;
}

// ---- ResultPages --------------------------------------------------------------

ResultPages::ResultPages(std::unique_ptr<ResultTable> first)
{
    for (int c = 0; c < first->columnCount(); ++c)
        m_names << first->columnName(c);
    append(std::move(first));
}

int ResultPages::append(std::unique_ptr<ResultTable> page)
{
    const int start = m_rows;
    m_rows += page->rowCount();
    m_starts.push_back(start);
    m_pages.push_back(std::move(page));
    return start;
}

QVariant ResultPages::value(int row, int column) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), row) - 1;
    const std::size_t page = std::size_t(it - m_starts.begin());
    return m_pages[page]->value(row - *it, column);
}

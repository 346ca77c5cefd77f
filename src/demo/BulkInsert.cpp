#include "demo/BulkInsert.h"

BulkInsert::BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_perStatement(rowsPerStatement)
{
    m_pending.reserve(std::size_t(m_perStatement));
    for (int r = 0; r < m_perStatement; ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            m_names << QStringLiteral("r%1c%2").arg(r).arg(c);
}

void BulkInsert::add(QVariantList row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.push_back(std::move(row));
    if (int(m_pending.size()) >= m_perStatement)
        flush();
}

QString BulkInsert::statement(int rows) const
{
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(m_table, m_columns.join(QStringLiteral(", ")));
    const int n = int(m_columns.size());
    for (int r = 0; r < rows; ++r) {
        sql += r ? QStringLiteral(", (") : QStringLiteral("(");
        for (int c = 0; c < n; ++c) {
            if (c)
                sql += QStringLiteral(", ");
            sql += u':' + m_names[r * n + c];
        }
        sql += u')';
    }
    return sql;
}

void BulkInsert::flush()
{
    if (m_pending.empty())
        return;
    const int rows = int(m_pending.size());
    const int n = int(m_columns.size());
    Params params;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < n; ++c)
            params.insert(m_names[r * n + c], m_pending[std::size_t(r)][c]);
    auto it = m_texts.find(rows);
    if (it == m_texts.end())
        it = m_texts.insert(rows, statement(rows));
    m_db.exec(*it, params);
    m_written += rows;
    m_pending.clear();
}

#include "demo/BulkInsert.h"

#include <QSqlError>

BulkInsert::BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_perStatement(rowsPerStatement)
{
    m_pending.reserve(std::size_t(m_perStatement));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(QVariantList row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.push_back(std::move(row));
    if (int(m_pending.size()) >= m_perStatement)
        flush();
}

QString BulkInsert::statement(int rows) const
{
    QString one = QStringLiteral("(?");
    for (int c = 1; c < m_columns.size(); ++c)
        one += QStringLiteral(", ?");
    one += u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
}

QSqlQuery& BulkInsert::prepared(int rows)
{
    auto it = m_queries.find(rows);
    if (it != m_queries.end())
        return **it;
    auto q = std::make_shared<QSqlQuery>(m_db.handle());
    const QString sql = statement(rows);
    if (!q->prepare(sql))
        throw DbError(q->lastError().databaseText().trimmed(), sql);
    m_texts.insert(rows, sql);
    return **m_queries.insert(rows, q);
}

void BulkInsert::flush()
{
    if (m_pending.empty())
        return;
    const int rows = int(m_pending.size());
    QSqlQuery& q = prepared(rows);
    int i = 0;
    for (const QVariantList& row : m_pending)
        for (const QVariant& v : row)
            q.bindValue(i++, Database::toSql(v));
    if (!q.exec()) {
        QString text = q.lastError().databaseText().trimmed();
        if (text.startsWith(u"ERROR:"))
            text = text.mid(6).trimmed();
        throw DbError(text.isEmpty() ? q.lastError().text() : text, m_texts.value(rows));
    }
    m_written += rows;
    m_pending.clear();
}

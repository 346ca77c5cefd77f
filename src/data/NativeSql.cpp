#include "data/NativeSql.h"

#include <libpq-fe.h>
#include <QLocale>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {
void* driverHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid())
        return nullptr;
    for (const char* name : typeNames)
        if (qstrcmp(h.typeName(), name) == 0)
            return *static_cast<void* const*>(h.data());
    return nullptr;
}

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
} // namespace

sqlite3* NativeSql::sqliteHandle(const QSqlDatabase& db)
{
    return static_cast<sqlite3*>(driverHandle(db, {"sqlite3*"}));
}

pg_conn* NativeSql::postgresHandle(const QSqlDatabase& db)
{
    return static_cast<pg_conn*>(driverHandle(db, {"PGconn*", "pg_conn*"}));
}

bool NativeSql::isNullValue(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
           (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
}

int NativeSql::bindSqlite(sqlite3_stmt* stmt, int position, const QVariant& v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, position);
    if (isIntegral(v))
        return sqlite3_bind_int64(stmt, position, v.toLongLong());
    if (v.typeId() == QMetaType::Double)
        return sqlite3_bind_double(stmt, position, v.toDouble());
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    const QByteArray t = v.toString().toUtf8();
    return sqlite3_bind_text(stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

void NativeSql::PostgresValues::add(const QVariant& v)
{
    const bool null = isNullValue(v);
    QByteArray text;
    int format = 0;
    if (null) {
        // sent as NULL
    } else if (isIntegral(v)) {
        text = QByteArray::number(v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        // The shortest text that reads back as the same double.
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    } else if (v.typeId() == QMetaType::QByteArray) {
        text = v.toByteArray();
        format = 1;
    } else {
        text = v.toString().toUtf8();
    }
    // A byte array keeps its data where it is when the vector grows, so the
    // pointer taken here stays valid.
    m_texts.push_back(text);
    m_values.push_back(null ? nullptr : m_texts.back().constData());
    m_lengths.push_back(int(text.size()));
    m_formats.push_back(format);
}

void NativeSql::PostgresValues::clear()
{
    m_texts.clear();
    m_values.clear();
    m_lengths.clear();
    m_formats.clear();
}

QString NativeSql::postgresError(pg_conn* conn, const pg_result* res)
{
    QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    if (connectionLost(conn)) // the server's reason may be on the connection rather than the result
        return lostConnection(text + u'\n' + QString::fromUtf8(PQerrorMessage(conn)));
    if (text.startsWith(u"ERROR:"))
        text = text.mid(6).trimmed();
    return text.isEmpty() ? QStringLiteral("Database error") : text;
}

void NativeSql::setNoticeReceiver(pg_conn* conn, NoticeReceiver receiver, void* context)
{
    if (conn)
        PQsetNoticeProcessor(conn, receiver, context);
}

bool NativeSql::connectionLost(pg_conn* conn)
{
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

QString NativeSql::lostConnection(const QString& errorText)
{
    const QString line = QStringLiteral("The connection to the database server was lost");
    if (errorText.startsWith(line)) // already said (a result read through libpq directly)
        return errorText;
    // The server's own reason is its FATAL line; libpq's lines around it only
    // repeat that the connection is gone.
    QString why;
    for (const QString& part : errorText.split(u'\n'))
        if (part.trimmed().startsWith(u"FATAL:")) {
            why = part.trimmed().mid(6).trimmed();
            break;
        }
    return why.isEmpty() ? line : QStringLiteral("%1 (%2)").arg(line, why);
}

#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <string>

// Another program's connection to an SQLite file (a till, the sqlite3 shell),
// outside our Database: no conversions, no statement cache, its own lock.
class ForeignWriter {
public:
    explicit ForeignWriter(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
    }
    ~ForeignWriter() { QSqlDatabase::removeDatabase(name()); }
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;

    // Runs a statement with its values bound by position; the driver's error text, or empty.
    std::string exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() ? std::string() : q.lastError().databaseText().toStdString();
    }

private:
    static QString name() { return QStringLiteral("foreign-writer"); }
};

#pragma once

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/SchemaUpgrade.h"

#include <memory>
#include <QDate>
#include <QObject>

class Notifier;

// The data module: the program's one connection, its command object for
// database-level statements, the shared queries that pages and reports open
// and the rules the data module itself sets on them. A subsystem that
// rewrites a query for its own purposes owns that query (the inventory's
// item list, for one); a page that must hook a shared query does so with a
// ScopedHook.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(Notifier& notifier, QObject* parent = nullptr);
    ~TDM() override;

    // Opens the connection (DBConnect) to the database the URL names.
    void connectTo(const DbUrl& url);
    void disconnect();
    bool isConnected() const { return m_db && m_db->isOpen(); }
    Database& DBConnect();
    Notifier& notifier() { return m_notifier; }

    // The schema creation and upgrade of every start, in one transaction:
    // CreateDatabase, CreateModFields, DBDefaultValues. It reads first and
    // writes only when something is missing, in a transaction that waits for
    // other writers and checks again inside. A database holding only other
    // programs' tables throws ForeignDatabase unless `foreign` accepts it.
    void upgradeSchema(ForeignTables foreign = ForeignTables::Refuse);
    void DBDefaultValues();

    // One SysLog row; LogDate is the trading date held for the run.
    void AddLogEntry(int logType, const QString& logMsg, const QString& logUser, const QString& logAuth,
                     const QString& logFunc);
    void setTradingDate(const QDate& d) { m_tradingDate = d; }
    QDate tradingDate() const { return m_tradingDate; }

    // True when the dataset holds a change not yet written.
    static bool UpdatesPending(const Dataset& ds);

    // Set after every insert, post and delete of the promotions, general
    // instructions and reason lists; the promotions page clears and reads it.
    bool changedData = false;

    // The shared queries.
    // The queries that stay shared: the System row, the users and profiles
    // (login, users and profiles pages), the default buttons, and the lists
    // that carry the data module's rules (stations with their till names,
    // the change marks of promotions, general instructions and reasons).
    Dataset qSystem, qUsers, qUserProfile, qQuikBtns, QTdBtns, qPosCfg;
    Dataset qGenInstr, qSpecial, qPCReason, qOCReason;

private:
    QList<Dataset*> allQueries();
    void hookEvents();
    bool qUsersBeforePost(Dataset& ds);
    void runUpgrade();

    Notifier& m_notifier;
    std::unique_ptr<Database> m_db;
    QDate m_tradingDate;
};

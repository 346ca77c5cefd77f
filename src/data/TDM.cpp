/*
 * Holds the program's single connection and the shared datasets, and runs the schema upgrade,
 * default rows and system log of each start. The constructor gives each dataset its SQL without a
 * database, and hookEvents attaches the data module's rules once. connectTo and disconnect then
 * swap the Database under every dataset in allQueries(). upgradeSchema reads first, outside any
 * transaction. It writes only when the schema or the default rows are short: then it runs
 * runUpgrade in one locked transaction and afterwards sums closed turnover months. DBConnect
 * throws until connectTo has succeeded, so every other method needs a connection first.
 */
#include "data/TDM.h"

#include "data/Notifier.h"
#include "data/SchemaUpgrade.h"
#include "data/TextUtil.h"
#include "data/TurnoverSummary.h"

#include <QTime>

namespace {
constexpr int kButtonFace = 8544047;  // red 47, green 95, blue 130 as 0x00BBGGRR
constexpr int kButtonText = 16777215; // white
} // namespace

// Each dataset starts with no database; connectTo supplies it.
TDM::TDM(Notifier& notifier, QObject* parent)
    : QObject(parent), qSystem(nullptr, QStringLiteral("select * from System limit 1")),
      qUsers(nullptr, QStringLiteral("select * from Users")),
      qUserProfile(nullptr, QStringLiteral("select * from UserProfile")),
      qQuikBtns(nullptr, QStringLiteral("select * from QTSelect")),
      QTdBtns(nullptr, QStringLiteral("select * from QTDSelect")),
      qPosCfg(nullptr, QStringLiteral("select * from PosCfg")),
      qGenInstr(nullptr, QStringLiteral("select * from GenInstruct")),
      qSpecial(nullptr, QStringLiteral("select * from Specials")),
      qPCReason(nullptr, QStringLiteral("select * from PettyReason")),
      qOCReason(nullptr, QStringLiteral("select * from OCReason")), m_notifier(notifier)
{
    // The hooks are set once and survive reconnects, since connectTo only swaps the database.
    hookEvents();
}

TDM::~TDM() = default;

QList<Dataset*> TDM::allQueries()
{
    // connectTo and disconnect walk this list; a query left out would keep pointing at a Database
    // that disconnect has freed.
    return {&qSystem, &qUsers,    &qUserProfile, &qQuikBtns, &QTdBtns,
            &qPosCfg, &qGenInstr, &qSpecial,     &qPCReason, &qOCReason};
}

void TDM::hookEvents()
{
    qPosCfg.addCalcField(QStringLiteral("StnName"));
    // The till name is "TILL" followed by the station as text: PosStn 3 gives "TILL3".
    qPosCfg.onCalcFields = [](Dataset& ds) {
        ds.field(QStringLiteral("StnName"))
            .setValue(QStringLiteral("TILL") + ds.field(QStringLiteral("PosStn")).asString());
    };
    // Each of the four lists gets the same mark on insert, post and delete.
    for (Dataset* ds : {&qSpecial, &qGenInstr, &qPCReason, &qOCReason}) {
        auto mark = [this](Dataset&) { changedData = true; };
        ds->afterInsert = mark;
        ds->afterPost = mark;
        ds->afterDelete = mark;
    }
    qUsers.beforePost = [this](Dataset& ds) { return qUsersBeforePost(ds); };
}

// The data module's check of new users.
bool TDM::qUsersBeforePost(Dataset& ds)
{
    // Only new users are checked; an edit of an existing user is posted without these tests.
    if (ds.state() != Dataset::State::Insert)
        return true;
    const QString name = ds.field(QStringLiteral("Name")).asString();
    const QString pin = ds.field(QStringLiteral("Pin")).asString();
    // Blank means empty after trimming, but the name and PIN are stored as entered.
    if (name.trimmed().isEmpty()) {
        m_notifier.errorStays(QStringLiteral("User Name cannot be blank"));
        return false;
    }
    if (pin.trimmed().isEmpty()) {
        m_notifier.errorStays(QStringLiteral("User PIN cannot be blank"));
        return false;
    }
    // A null scalar means no row matched, so a non-null result means another user already has this
    // PIN.
    if (!DBConnect()
             .scalar(QStringLiteral("select 1 from Users where Pin = :pin"), {{QStringLiteral("pin"), pin}})
             .isNull()) {
        m_notifier.errorStays(QStringLiteral("User PIN already in use"));
        return false;
    }
    if (!DBConnect()
             .scalar(QStringLiteral("select 1 from Users where Name = :name"),
                     {{QStringLiteral("name"), name}})
             .isNull()) {
        m_notifier.errorStays(QStringLiteral("User NAME already in use"));
        return false;
    }
    return true;
}

void TDM::connectTo(const DbUrl& url)
{
    // Closes every dataset and frees the old connection before opening a new one.
    disconnect();
    auto db = std::make_unique<Database>(url);
    // Opened before it is stored, so if open throws, m_db stays empty and the datasets stay
    // without a database.
    db->open();
    m_db = std::move(db);
    for (Dataset* ds : allQueries())
        ds->setDatabase(m_db.get());
}

void TDM::disconnect()
{
    for (Dataset* ds : allQueries()) {
        ds->close();
        ds->setDatabase(nullptr);
    }
    m_db.reset();
}

Database& TDM::DBConnect()
{
    // A missing connection is reported as a DbError rather than returned as null.
    if (!m_db)
        throw DbError(QStringLiteral("Not connected to a database"));
    return *m_db;
}

namespace {
// The rows of the tables DBDefaultValues fills.
struct DefaultRowCounts {
    int users = 0, profiles = 0, items = 0, depts = 0, system = 0;

    explicit DefaultRowCounts(Database& db)
    {
        Database::Rows counts =
            db.select(QStringLiteral("select (select count(*) from Users), (select count(*) from "
                                     "UserProfile), (select count(*) from QTSelect), "
                                     "(select count(*) from QTDSelect), (select count(*) from System)"));
        // The five scalar subqueries always yield exactly one row.
        counts.next();
        users = counts.value(0).toInt();
        profiles = counts.value(1).toInt();
        items = counts.value(2).toInt();
        depts = counts.value(3).toInt();
        system = counts.value(4).toInt();
    }
    // The limits match the 36 item buttons and 96 department buttons that DBDefaultValues creates,
    // so complete means it would add nothing.
    bool complete() const { return users > 0 && profiles > 0 && items >= 36 && depts >= 96 && system > 0; }
};

// The months closed since the last start are summed for the turnover
// reports, each in a short transaction of its own (the first start on years
// of sales sums them all once). Without the summary (the server refused it,
// see the upgrade's note), or on a refusal, those months are read line by line.
void sumClosedMonths(TDM& dm)
{
    try {
        // Summing runs only when the summary's tables and triggers are in place. A DbError is
        // logged rather than thrown, so the start goes on.
        if (TurnoverSummary summary(dm.DBConnect()); summary.present())
            summary.refresh();
    } catch (const DbError& e) {
        dm.AddLogEntry(
            1, QStringLiteral("Turnover summary not brought up to date: %1").arg(e.message()).left(255), {},
            {}, QStringLiteral("System"));
    }
}
} // namespace

void TDM::upgradeSchema(ForeignTables foreign)
{
    Database& db = DBConnect();
    {
        SchemaUpgrade check(db, m_notifier);
        // Tested before anything is written, so a database with only other programs' tables is
        // never changed.
        if (foreign == ForeignTables::Refuse && check.holdsOnlyOtherTables())
            throw ForeignDatabase(db.url());
        // The usual start ends here, with no transaction and no lock.
        if (check.upToDate() && DefaultRowCounts(db).complete()) {
            sumClosedMonths(*this);
            return;
        }
    }
    // Restore's destructor turns statement savepoints back on at every exit from this method, an
    // exception included.
    db.setStatementSavepoints(false);
    struct Restore {
        Database& db;
        ~Restore() { db.setStatementSavepoints(true); }
    } restore{db};
    // If runUpgrade throws, the commit is never reached.
    Transaction tx(db);
    // The dialect supplies a lock statement, or an empty one where no lock is needed.
    if (const QString lock = db.dialect().upgradeLock(); !lock.isEmpty())
        db.execDirect(lock);
    runUpgrade();
    tx.commit();
    // Done after the commit because TurnoverSummary::refresh does nothing while a transaction is
    // open.
    sumClosedMonths(*this);
}

// Inside the upgrade's transaction: everything is read again, since another
// start may have done part of it meanwhile.
void TDM::runUpgrade()
{
    Database& db = DBConnect();
    SchemaUpgrade upgrade(db, m_notifier);
    upgrade.CreateDatabase();
    // Read before CreateModFields, which is what adds the column.
    const bool hadAllowPin =
        upgrade.catalog().hasColumn(QStringLiteral("System"), QStringLiteral("AllowPin"));
    upgrade.CreateModFields();
    // Without PIN entry nobody could log in where no fingerprint reader is
    // set up; a database that never had the flag allows PINs.
    if (!hadAllowPin)
        db.exec(QStringLiteral("update System set AllowPin = 1 where AllowPin is null"));
    upgrade.restoreDefinitions();
    if (const QString note = upgrade.createTurnoverSummary(); !note.isEmpty())
        AddLogEntry(1, note, {}, {}, QStringLiteral("System"));
    if (const QString note = upgrade.createSearchIndexes(); !note.isEmpty())
        AddLogEntry(1, note, {}, {}, QStringLiteral("System"));
    // Called last, so the defaults see every column the upgrade added.
    DBDefaultValues();
}

void TDM::DBDefaultValues()
{
    // Read once; each block below fills only a table that is short.
    const DefaultRowCounts present(DBConnect());
    if (present.users == 0) {
        qUsers.open();
        qUsers.append();
        qUsers.setValue(QStringLiteral("Pin"), QStringLiteral("742"));
        qUsers.setValue(QStringLiteral("Name"), QStringLiteral("Super"));
        qUsers.setValue(QStringLiteral("UProfile"), QStringLiteral("SUPERVISOR"));
        qUsers.setValue(QStringLiteral("Cashup"), 0);
        qUsers.post();
        qUsers.close();
    }
    if (present.profiles == 0) {
        qUserProfile.open();
        qUserProfile.append();
        qUserProfile.setValue(QStringLiteral("Name"), QStringLiteral("SUPERVISOR"));
        // A flag is set only where the column exists, so an older profile table takes the rest.
        for (const char* flag :
             {"Menu",     "LockTill",  "PrOn",     "Drawer",   "Lookup", "Reprint", "Tender",   "Void",
              "xPLU",     "PriceOver", "Disc",     "CnclTran", "RAdd",   "REdit",   "RDel",     "RPrnt",
              "RSys",     "OrderRpr",  "RLogin",   "Super",    "Refund", "Petty",   "TrfTable", "TrfItems",
              "SplitTbl", "CancelTbl", "MergeTbl", "ProForma", "Cashup", "PosLogin"})
            if (qUserProfile.hasField(QString::fromLatin1(flag)))
                qUserProfile.setValue(QString::fromLatin1(flag), true);
        qUserProfile.post();
        qUserProfile.close();
    }
    // Appends rows numbered from present + 1 up to upTo: 30 item buttons give rows 31 to 36. This
    // numbering assumes the existing rows are 1 to present.
    auto fillButtons = [](Dataset& ds, int present, int upTo, const QString& prefix) {
        if (present >= upTo)
            return;
        ds.open();
        for (int n = present + 1; n <= upTo; ++n) {
            ds.append();
            ds.setValue(prefix + QStringLiteral("Idx"), n);
            ds.setValue(prefix + QStringLiteral("Desc"), QStringLiteral("---"));
            ds.setValue(prefix + QStringLiteral("Caption"), QStringLiteral("---"));
            ds.setValue(prefix + QStringLiteral("Code"), QStringLiteral("0"));
            ds.setValue(prefix + QStringLiteral("BtnColor"), kButtonFace);
            ds.setValue(prefix + QStringLiteral("FontColor"), kButtonText);
            ds.post();
        }
        ds.close();
    };
    fillButtons(qQuikBtns, present.items, 36, QStringLiteral("QT"));
    fillButtons(QTdBtns, present.depts, 96, QStringLiteral("QTd"));
    if (present.system == 0) {
        qSystem.open();
        qSystem.append();
        // Company is stored through ComplementText; the other values are written as given.
        const QVariantMap values{
            {QStringLiteral("Company"), ComplementText(QStringLiteral("* DEMO *"))},
            {QStringLiteral("CompLine1"), QStringLiteral("")},
            {QStringLiteral("CompLine2"), QStringLiteral("")},
            {QStringLiteral("CompLine3"), QStringLiteral("")},
            {QStringLiteral("CompLine4"), QStringLiteral("")},
            {QStringLiteral("InvoiceNo"), 0},
            {QStringLiteral("CreditNoteNo"), 0},
            {QStringLiteral("ReceiptNo"), 0},
            {QStringLiteral("VatRate"), 14},
            {QStringLiteral("DocFooter"), QStringLiteral("")},
            {QStringLiteral("RetailPriceMode"), 0},
            {QStringLiteral("CPMode"), 0},
            {QStringLiteral("PeBcDecs"), 0},
            {QStringLiteral("OrdODMins"), 15},
            {QStringLiteral("OrdChkMins"), 2},
            {QStringLiteral("LSUStat"), true},
            // What the next start's back-fill would write, so that a second start changes nothing.
            {QStringLiteral("KickIdx"), 1},
            {QStringLiteral("ServeFee"), false},
            {QStringLiteral("ServeFeePerc"), 0},
            {QStringLiteral("AllowPin"), true}};
        // Names with no column in this schema are skipped rather than failing the post.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (qSystem.hasField(it.key()))
                qSystem.setValue(it.key(), it.value());
        qSystem.post();
        qSystem.close();
    }
}

void TDM::AddLogEntry(int logType, const QString& logMsg, const QString& logUser, const QString& logAuth,
                      const QString& logFunc)
{
    // Without a trading date set for the run, the entry is dated today.
    const QDate date = m_tradingDate.isValid() ? m_tradingDate : QDate::currentDate();
    // A statement of its own: a log entry written while a page lists the log leaves that list open.
    DBConnect().exec(
        QStringLiteral("insert into SysLog (LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc, LogDate, "
                       "LogTime) values (:type, :msg, :term, :user, :auth, :func, :date, :time)"),
        {{QStringLiteral("type"), logType},
         {QStringLiteral("msg"), logMsg},
         {QStringLiteral("term"), QStringLiteral("TILL01")},
         {QStringLiteral("user"), logUser},
         {QStringLiteral("auth"), logAuth},
         {QStringLiteral("func"), logFunc},
         {QStringLiteral("date"), date},
         {QStringLiteral("time"), QTime::currentTime().toString(u"HH:mm")}});
}

bool TDM::UpdatesPending(const Dataset& ds)
{
    // A closed or empty dataset never has pending updates.
    if (!ds.isOpen() || ds.isEmpty())
        return false;
    return ds.isEditing() && ds.isModified();
}

/*
 * Runs the data behind the combos page: a list of master stock items, the StockSlave rows that
 * link items to the current master, and the stock items that can still be linked to it. Opening
 * reads the masters. Each scroll onto a master reloads its links, refills the code-to-description
 * map that the links' calculated StkDesc reads, and reruns the available-items query with the last
 * search text. Linking checks for a duplicate, appends a link with quantity 1, refreshes both
 * lists and may set the master's StkMode to "Lookup". Every query binds the current master's code,
 * so open must succeed first.
 */
#include "inventory/StockGroups.h"

#include "data/Notifier.h"
#include "data/TDM.h"

namespace {
// The parameter name that every statement here binds the current master's code to.
const QString kMaster = QStringLiteral("master");
}

StockGroups::StockGroups(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier)
{
    // Registered on the links dataset so each row it reads carries an StkDesc that onCalcFields
    // fills in.
    m_links.addCalcField(QStringLiteral("StkDesc"));
    // Looked up from the descriptions read with the links: no statement may run while a result is read.
    m_links.onCalcFields = [this](Dataset& ds) {
        // QHash::value gives an empty string for a code that is not in the map, so a link whose
        // code has no Stock row shows a blank description.
        ds.setValue(QStringLiteral("StkDesc"),
                    m_descriptions.value(ds.field(QStringLiteral("StkSlvCode")).asString()));
    };
    // GridStkMastFocusedRecordChanged: each master moved to, the first one on
    // opening, brings its links and the items still available to it.
    m_masters.afterScroll = [this](Dataset& ds) {
        // An empty master list has no current record, so there is no master to load links for.
        if (!ds.isEmpty())
            masterChanged();
    };
}

QString StockGroups::masterCode() const
{
    // linkItem refuses to link anything while this is empty.
    return m_masters.isOpen() && !m_masters.isEmpty() ? m_masters.value(QStringLiteral("StkCode")).toString()
                                                      : QString();
}

bool StockGroups::open(bool fromStockList)
{
    Database& db = m_dm.DBConnect();
    // All three datasets use the one connection returned by DBConnect.
    for (Dataset* ds : {&m_masters, &m_links, &m_available})
        ds->setDatabase(&db);
    m_fromStockList = fromStockList;
    // Resetting the search text and mode means a reopened page starts with the unfiltered
    // available list and with CheckStkMode active.
    m_searchText.clear();
    m_mode = ChoiceMode::Combos;
    m_masters.setSql(QStringLiteral("Select * from Stock"));
    m_masters.open();
    if (m_masters.isEmpty()) {
        // The masters are closed and false is returned so the caller does not show the page.
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        m_masters.close();
        return false;
    }
    return true;
}

void StockGroups::reloadLinks()
{
    // Cleared first so that descriptions of the previous master's links do not linger.
    m_descriptions.clear();
    {
        // The rows live only inside this block, so they are finished before m_links opens and its
        // calculated fields start reading the map.
        Database::Rows r = m_dm.DBConnect().select(
            QStringLiteral(
                "select L.StkSlvCode, S.StkDesc from StockSlave L join Stock S on S.StkCode = L.StkSlvCode "
                "where L.StkSlvMaster = :master"),
            {{kMaster, masterCode()}});
        while (r.next())
            m_descriptions.insert(r.value(0).toString(), r.value(1).toString());
    }
    m_links.setSql(
        QStringLiteral("Select * from StockSlave where StkSlvMaster = :master order by StkSlvCode"));
    // Rows come in code order, and each row's StkSlvCode is looked up in the map filled above.
    m_links.open({{kMaster, masterCode()}});
}

void StockGroups::masterChanged()
{
    // Links are loaded before the available list; both are keyed on the same current master.
    reloadLinks();
    ResetStkChoice();
}

Statement StockGroups::buildAvailable(const QString& text) const
{
    // Leaves out items already linked to this master and the master itself. The last parenthesis
    // is left open for an optional search condition.
    Statement st{
        QStringLiteral("Select * from Stock S where (Not Exists(Select * from StockSlave where StkSlvCode = "
                       "S.StkCode and StkSlvMaster = :master)) AND (S.StkCode <> :master"),
        {{kMaster, masterCode()}}};
    // With no usable search text the parenthesis is simply closed, giving "... AND (S.StkCode <>
    // :master)".
    if (!kit::searchApplies(text)) {
        st.sql += u')';
        return st;
    }
    // Otherwise the parenthesis is closed and a LIKE over StkDesc or StkCode is appended, bound to
    // :search.
    st.sql += QStringLiteral(") AND ") + kit::likeAny(m_dm.DBConnect().dialect(),
                                                      {QStringLiteral("StkDesc"), QStringLiteral("StkCode")},
                                                      QStringLiteral("search"), QStringLiteral("or"));
    st.params.insert(QStringLiteral("search"), kit::likePattern(text));
    return st;
}

void StockGroups::searchAvailable(const QString& text)
{
    m_searchText = text;
    // Stored so that lastAvailable reports the exact statement and parameters that ran.
    m_lastAvailable = buildAvailable(text);
    m_available.setSql(m_lastAvailable.sql);
    m_available.open(m_lastAvailable.params);
}

bool StockGroups::dropCurrentAvailable()
{
    if (!m_available.isOpen() || m_available.isEmpty())
        return false;
    return linkItem(m_available.field(QStringLiteral("StkCode")).asString());
}

bool StockGroups::linkItem(const QString& code)
{
    const QString master = masterCode();
    if (master.isEmpty())
        return false;
    Database& db = m_dm.DBConnect();
    // The duplicate check asks the database rather than scanning the open links dataset.
    const QVariant dup =
        db.scalar(QStringLiteral(
                      "Select 1 from StockSlave where StkSlvMaster = :master and StkSlvCode = :code limit 1"),
                  {{kMaster, master}, {QStringLiteral("code"), code}});
    if (!dup.isNull()) {
        m_notifier.errorCloses(QStringLiteral("This item is already on the group"));
        return false;
    }
    m_links.append();
    m_links.setValue(QStringLiteral("StkSlvMaster"), master);
    m_links.setValue(QStringLiteral("StkSlvCode"), code);
    m_links.setValue(QStringLiteral("StkSlvQty"), 1);
    m_links.post();
    // Reloading picks up the new code's description. ResetStkChoice then removes the item from the
    // available list, and CheckStkMode may switch the master to Lookup.
    reloadLinks();
    ResetStkChoice();
    CheckStkMode();
    return true;
}

bool StockGroups::deleteLink(int row)
{
    if (!m_links.isOpen() || row < 0 || row >= m_links.recordCount())
        return false;
    // The row is made current before asking, so that remove deletes the row the user chose.
    m_links.moveTo(row);
    if (!m_notifier.ask(QStringLiteral("Delete selected Slave item?")))
        return false;
    m_links.remove();
    ResetStkChoice();
    CheckStkMode();
    return true;
}

void StockGroups::CheckStkMode()
{
    // Runs only on the combos page. When the master is already "Lookup", nothing is written and no
    // notice is shown.
    if (m_mode != ChoiceMode::Combos || !m_masters.isOpen() || m_masters.isEmpty())
        return;
    if (m_masters.field(QStringLiteral("StkMode")).asString() == QLatin1String("Lookup"))
        return;
    // The master row is edited and posted in place, then a notice built with \r line breaks
    // reports the change.
    m_masters.edit();
    m_masters.setValue(QStringLiteral("StkMode"), QStringLiteral("Lookup"));
    m_masters.post();
    m_notifier.ShowNotify(QStringLiteral("Master Inventory Item:\r") +
                              m_masters.field(QStringLiteral("StkDesc")).asString() +
                              QStringLiteral("\rRetail Mode changed to \"Lookup\""),
                          NotifyKind::Confirmation, 0, false);
}

void StockGroups::close()
{
    m_masters.close();
    m_links.close();
    m_available.close();
}

/*
 * Holds the state behind the GRV payment screen: the supplier choices, the current choice with its
 * address and account, and the model of open GRVs. Each new choice clears the previous one first.
 * A choice with no open GRVs is cleared again, and a save that goes through records the whole run
 * and clears the choice.
 */
#include "purchasing/GrvPayment.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

const QString GrvPayment::kAllSuppliers = QStringLiteral("All Suppliers");

GrvPayment::GrvPayment(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier)
{
    clearChoice();
}

void GrvPayment::open()
{
    // "All Suppliers" is always the first choice; the suppliers follow in SuppID order.
    m_choices = {kAllSuppliers};
    Database::Rows r =
        m_dm.DBConnect().select(QStringLiteral("select SuppCompany from Supplier order by SuppID"));
    while (r.next())
        m_choices << Values::toString(r.value(0));
    clearChoice();
}

void GrvPayment::clearChoice()
{
    m_chosen.clear();
    m_address = {QString(), QString(), QString()};
    m_account = QStringLiteral("<none>");
    m_model.setGrvs({});
}

bool GrvPayment::choose(const QString& choice)
{
    // Tenders typed for another choice are dropped with its list.
    clearChoice();
    Database& db = m_dm.DBConnect();
    QString account;
    if (choice != kAllSuppliers) {
        // Names are matched exactly; when several suppliers share a name, the one with the lowest
        // SuppID is used.
        Database::Rows r =
            db.select(QStringLiteral("select SuppAcc, SuppAdd1, SuppAdd2, SuppAdd3 from Supplier "
                                     "where SuppCompany = :name order by SuppID"),
                      {{QStringLiteral("name"), choice}});
        if (!r.next())
            return false;
        account = Values::toString(r.value(0));
        m_address = {Values::toString(r.value(1)), Values::toString(r.value(2)),
                     Values::toString(r.value(3))};
        m_account = account;
    }
    m_chosen = choice;
    m_model.setGrvs(PaymentRun::openGrvs(db, account));
    if (m_model.rowCount() == 0) {
        m_notifier.infoCloses(QStringLiteral("No unpaid invoices found"));
        clearChoice();
        return false;
    }
    return true;
}

bool GrvPayment::save()
{
    // With nothing chosen there is no run to save.
    if (m_chosen.isEmpty())
        return false;
    if (!m_notifier.ask(
            QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?")))
        return false;
    PaymentRun::save(m_dm.DBConnect(), m_model.grvs(), QDateTime::currentDateTime());
    m_notifier.infoStays(QStringLiteral("Supplier payments updated"));
    clearChoice();
    return true;
}

void GrvPayment::close()
{
    clearChoice();
}

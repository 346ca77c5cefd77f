#include "inventory/Promotions.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "inventory/OpenQuery.h"

namespace {
const QString kCode = QStringLiteral("SpCode");
const QString kStart = QStringLiteral("SpStart");
const QString kEnd = QStringLiteral("SpEnd");
constexpr int kCodeWidth = 10; // SpCode varchar(10)

QDateTime moment(const QDate& day, const QTime& time)
{
    return QDateTime(day, QTime(time.hour(), time.minute()));
}
} // namespace

QDateTime Promotions::Period::start() const
{
    return moment(startDate, startTime);
}

QDateTime Promotions::Period::end() const
{
    return moment(endDate, endTime);
}

Promotions::Promotions(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier), m_tx({&dm.qSpecial}) {}

Dataset& Promotions::specials()
{
    return m_dm.qSpecial;
}

bool Promotions::hasChanges() const
{
    return m_dm.changedData;
}

bool Promotions::open()
{
    close();
    m_items.setPaging(Dataset::kListPageRows); // every item of the shop, read as the list is scrolled
    openQuery(m_dm, m_items, QStringLiteral("Select * from Stock"));
    if (m_items.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        m_items.close();
        return false;
    }
    openSpecials();
    m_dm.changedData = false;
    const QDateTime now = m_clock();
    period = {now.date(), now.date(), now.time(), now.time()};
    return true;
}

// The promotion list as stored, holding the page's changes from now on.
void Promotions::openSpecials()
{
    m_dm.qSpecial.setDatabase(&m_dm.DBConnect());
    m_dm.qSpecial.setSql(QStringLiteral("select * from Specials"));
    m_dm.qSpecial.open();
    m_deleted.clear();
    m_tx.begin();
}

// A promotion is its item and its two moments. The page's own rows count as
// the page shows them; a row stored by another workstation since the page
// opened counts unless the page deleted it.
bool Promotions::isDuplicate(const QString& code, const QDateTime& start, const QDateTime& end)
{
    Dataset& sp = m_dm.qSpecial;
    for (int row = 0; row < sp.recordCount(); ++row) {
        if (Values::toString(sp.valueAt(row, sp.fieldIndex(kCode))) == code &&
            Values::toDateTime(sp.valueAt(row, sp.fieldIndex(kStart))) == start &&
            Values::toDateTime(sp.valueAt(row, sp.fieldIndex(kEnd))) == end)
            return true;
    }
    Database::Rows r = m_dm.DBConnect().select(
        QStringLiteral(
            "Select SpId from Specials where SpCode = :code and SpStart = :start and SpEnd = :end"),
        {{QStringLiteral("code"), code}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}});
    while (r.next())
        if (!m_deleted.contains(r.value(0).toInt()))
            return true;
    return false;
}

bool Promotions::dropCurrentItem()
{
    if (!m_items.isOpen() || m_items.isEmpty() || !m_tx.isActive())
        return false;
    if (period.endDate < period.startDate) {
        m_notifier.errorCloses(QStringLiteral("Invalid date sequence"));
        return false;
    }
    if (period.endDate == period.startDate && QTime(period.endTime.hour(), period.endTime.minute()) <
                                                  QTime(period.startTime.hour(), period.startTime.minute())) {
        m_notifier.errorCloses(QStringLiteral("Invalid time sequence"));
        return false;
    }
    const QDateTime start = period.start();
    const QDateTime end = period.end();
    if (m_clock() > start) {
        m_notifier.errorCloses(QStringLiteral("Cannot set promotion for period gone by"));
        return false;
    }
    const QString code = m_items.field(QStringLiteral("StkCode")).asString();
    if (isDuplicate(code, start, end)) {
        m_notifier.errorCloses(QStringLiteral("This promotion is already on the list"));
        return false;
    }
    // The row is written only on Save; a code the column cannot hold would
    // refuse the whole save there, so it is refused now, as the insert would be.
    if (code.size() > kCodeWidth)
        throw DbError(QStringLiteral("Item code %1 is longer than the %2 characters of a promotion's code")
                          .arg(code)
                          .arg(kCodeWidth));
    Dataset& sp = m_dm.qSpecial;
    sp.append();
    sp.setValue(kCode, code);
    sp.setValue(QStringLiteral("SpDesc"), m_items.field(QStringLiteral("StkDesc")).asString());
    sp.setValue(kStart, start);
    sp.setValue(kEnd, end);
    sp.setValue(QStringLiteral("SpPrice1"), Values::toDouble(m_items.value(QStringLiteral("StkSpec1"))));
    sp.setValue(QStringLiteral("SpPrice2"), 0);
    sp.setValue(QStringLiteral("SpPrice3"), 0);
    return sp.post();
}

bool Promotions::deleteSpecial(int row)
{
    Dataset& sp = m_dm.qSpecial;
    if (!sp.isOpen() || row < 0 || row >= sp.recordCount())
        return false;
    sp.moveTo(row);
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this Special?")))
        return false;
    const QVariant id = sp.value(QStringLiteral("SpId"));
    sp.remove();
    if (!id.isNull())
        m_deleted.insert(id.toInt());
    return true;
}

// The page's unsaved changes are dropped, the statement takes effect at once
// and the page starts again from what is stored.
bool Promotions::clearAtOnce(const QString& question, const QString& sql, const Params& params)
{
    if (!m_notifier.ask(question))
        return false;
    m_tx.discard();
    m_dm.qSpecial.close();
    m_dm.DBConnect().exec(sql, params);
    openSpecials();
    return true;
}

bool Promotions::clearExpired()
{
    // Today's date binds as its midnight: a promotion ending today at any time stays.
    return clearAtOnce(QStringLiteral("Are you sure you want to clear all expired promotions?"),
                       QStringLiteral("Delete from Specials where (SpEnd < :today)"),
                       {{QStringLiteral("today"), m_clock().date()}});
}

bool Promotions::clearAll()
{
    return clearAtOnce(QStringLiteral("Are you sure you want to clear all promotions?"),
                       QStringLiteral("Delete from Specials"), {});
}

bool Promotions::save()
{
    if (!m_tx.save())
        return false;
    m_deleted.clear();
    return true;
}

bool Promotions::confirmExit()
{
    return !m_dm.changedData || m_notifier.ask(QStringLiteral("Changes not saved. Exit anyways?"));
}

void Promotions::close()
{
    m_tx.discard();
    m_dm.qSpecial.close();
    m_items.close();
    m_deleted.clear();
}

#include "ui/LogFile.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

LogFileLogic::LogFileLogic(TDM& dm, Notifier& notifier)
    : m_dm(dm), m_notifier(notifier),
      // Whole days: an entry stamped with a time on the end date is still listed.
      m_log(nullptr,
            QStringLiteral("select * from SysLog where (LogDate >= :start) and (LogDate < :dayAfterEnd)"))
{
    // A period of years holds every entry the tills and workstations wrote:
    // the entries are read a page at a time, by trading date and within a
    // date in the order they were written (the date's index gives that order).
    m_log.setPaging(Dataset::kListPageRows, {QStringLiteral("LogDate")});
}

void LogFileLogic::open()
{
    const QDate today = QDate::currentDate();
    refresh(today, today);
}

bool LogFileLogic::refresh(const QDate& start, const QDate& end)
{
    if (end < start) {
        m_notifier.errorCloses(QStringLiteral("Invalid date sequence"));
        return false;
    }
    m_log.setDatabase(&m_dm.DBConnect());
    m_log.open({{QStringLiteral("start"), start}, {QStringLiteral("dayAfterEnd"), end.addDays(1)}});
    m_start = start;
    m_end = end;
    return true;
}

void LogFileLogic::close()
{
    m_log.close();
}

QList<DatasetModel::Column> LogFileLogic::columns()
{
    auto date = [](const QVariant& v) {
        return v.isNull() ? QString() : Values::toDate(v).toString(u"dd/MM/yyyy");
    };
    return {{QStringLiteral("LogFunc"), QStringLiteral("Function")},
            {QStringLiteral("LogTerm"), QStringLiteral("Station")},
            {QStringLiteral("LogMsg"), QStringLiteral("Details")},
            {QStringLiteral("LogUser"), QStringLiteral("User")},
            {QStringLiteral("LogAuth"), QStringLiteral("Authorised by")},
            {QStringLiteral("LogDate"), QStringLiteral("Date"), false, date},
            {QStringLiteral("LogTime"), QStringLiteral("Time")}};
}

#pragma once

#include "data/DatasetModel.h"

#include <QDate>

class TDM;
class Notifier;

// The "Log File" page's work: the system log entries between two dates, in a
// query of its own, so that entries written while the page is open (every
// AddLogEntry) leave the list as it is until the next refresh.
class LogFileLogic {
public:
    static inline const QString kHeading = QStringLiteral("System Log File");
    static inline const QString kSubHeading = QStringLiteral("View system log entries for audit purposes");

    LogFileLogic(TDM& dm, Notifier& notifier);

    // Both dates today, and the entries of today.
    void open();
    // Lists the entries from start to end (whole days). An end before the
    // start is refused with "Invalid date sequence" and changes nothing.
    bool refresh(const QDate& start, const QDate& end);
    void close();

    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }
    Dataset& log() { return m_log; }
    // The read-only grid, left to right.
    static QList<DatasetModel::Column> columns();

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_log;
    QDate m_start, m_end;
};

#pragma once

#include "data/Dataset.h"
#include "dayend/StoredDayReports.h"
#include "reports/ReportDef.h"

#include <optional>

class Notifier;
class TDM;

// The reprint dialog's rules (TfrmPrintDailys): the stored reports of one
// type, newest first, with the caption and the columns of that type; "Print"
// gives the report of the current row.
class PrintDailys {
public:
    struct Column {
        QString field;
        QString heading;
        int width = 0; // pixels
        bool visible = true;
    };

    PrintDailys(TDM& dm, Notifier& notifier);

    // Opening the dialog with a type letter ("C", "X", anything else a day end):
    // remembers the type, sets the caption and the columns, reads the list.
    void open(const QString& type);
    const QString& type() const { return m_type; }
    const QString& caption() const { return m_caption; }
    // "Date/Time", "Till Point", "Waiter", "Serial#" in this order.
    const QList<Column>& columns() const { return m_columns; }
    Dataset& list() { return m_list; }
    // The list's current row, or nullopt when no row is chosen.
    std::optional<StoredDayReport> current() const;

    // YesBtnClick: the report of the current row (recomputed now for an X or
    // day-end report). With no row chosen: the error, and nothing to print.
    std::optional<ReportDef> print(const QString& businessName);
    // NoBtnClick, and after printing: the list is closed.
    void close() { m_list.close(); }

    // How the list shows a report's date and time.
    static QString dateText(const QVariant& prDate);

    static inline const QString kNothingToPrint = QStringLiteral("No information to print");

private:
    TDM& m_dm;
    Notifier& m_notifier;
    QString m_type;
    QString m_caption;
    QList<Column> m_columns;
    Dataset m_list;
};

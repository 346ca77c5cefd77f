/*
 * Drives the reprint dialog for stored day reports. open sets the caption and the visible columns
 * and widths for one type, then opens the list of that type. current reads the chosen row into a
 * StoredDayReport, and print passes it to DayReprint, which either returns the cash-up reprint or
 * recomputes the report.
 */
#include "dayend/PrintDailys.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "dayend/DayReprint.h"

namespace {
// Indices into m_columns, in the order open adds the columns.
enum ColumnAt { DateTime, Till, Waiter, Serial };
} // namespace

PrintDailys::PrintDailys(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

void PrintDailys::open(const QString& type)
{
    m_type = type;
    // The columns are rebuilt on every open, so widths added by an earlier hide do not pile up.
    m_columns = {{QStringLiteral("PrDate"), QStringLiteral("Date/Time"), 185},
                 {QStringLiteral("PrTill"), QStringLiteral("Till Point"), 80},
                 {QStringLiteral("PRWaiter"), QStringLiteral("Waiter"), 180},
                 {QStringLiteral("PrSerial"), QStringLiteral("Serial#"), 104}};
    // The hidden columns' widths go to "Date/Time".
    auto hide = [this](std::initializer_list<ColumnAt> which) {
        for (ColumnAt c : which) {
            m_columns[c].visible = false;
            // For a day end, Date/Time grows to 185 + 104 + 80 + 180 = 549 pixels; for an X-report
            // it grows to 469.
            m_columns[DateTime].width += m_columns[c].width;
        }
    };
    if (type == StoredDayReports::kCashup) {
        m_caption = QStringLiteral("Re-Print Cashups");
    } else if (type == StoredDayReports::kXReport) {
        m_caption = QStringLiteral("Re-Print POS X-Report");
        hide({Serial, Waiter});
    } else {
        m_caption = QStringLiteral("Re-Print DAY-End Report");
        hide({Serial, Till, Waiter});
    }
    // Only the type filters; the invalid dates leave out the date conditions, so every stored
    // report of the type is listed.
    const StoredDayReports::Filter filter{type, {}, {}};
    m_list.close();
    m_list.setDatabase(&m_dm.DBConnect());
    m_list.setSql(StoredDayReports::listSql(filter));
    m_list.open(StoredDayReports::listParams(filter));
}

std::optional<StoredDayReport> PrintDailys::current() const
{
    if (!m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return std::nullopt;
    return StoredDayReports::read(m_list);
}

std::optional<ReportDef> PrintDailys::print(const QString& businessName)
{
    const auto stored = current();
    if (!stored) {
        m_notifier.errorCloses(kNothingToPrint);
        return std::nullopt;
    }
    // The recomputation runs on the program's connection at the moment Print is pressed.
    return DayReprint::report(m_dm.DBConnect(), *stored, businessName);
}

QString PrintDailys::dateText(const QVariant& prDate)
{
    return Values::toDateTime(prDate).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

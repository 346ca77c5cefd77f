#pragma once

#include "data/Dataset.h"
#include "ui/kit/PageTransaction.h"

#include <functional>
#include <QDateTime>
#include <QSet>

class Notifier;
class TDM;

// The "Specials" page (promotions): items are dropped onto the promotion list
// with the period in the page's date and time fields, priced in the grid and
// deleted one by one; all of it reaches the tills only on Save. "Clear
// Expired" and "Clear All" delete at once and start the page afresh.
class Promotions {
public:
    // The page's date fields give only their calendar day, the time fields
    // their hour and minute.
    struct Period {
        QDate startDate, endDate;
        QTime startTime, endTime;
        QDateTime start() const; // whole minutes
        QDateTime end() const;
    };
    using Clock = std::function<QDateTime()>;

    Promotions(TDM& dm, Notifier& notifier);

    // Tests set the moment "now" is.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // SpecialsSetupClick: refused with no items at all. Sets the period to now.
    bool open();
    // grdSpecialsDragDrop with the item list's current row.
    bool dropCurrentItem();
    // grdSpecialsDelPropertiesButtonClick.
    bool deleteSpecial(int row);
    // btnClearExpiredClick and btnClrSpecialClick: at once, after the question.
    bool clearExpired();
    bool clearAll();
    // btnApplySpecialsClick: writes the page's changes in one transaction.
    // False when a row being edited could not be posted.
    bool save();
    // btnSpecialExitClick: false when the user chose to stay.
    bool confirmExit();
    // Drops what was not saved and closes the lists.
    void close();

    Period period;
    Dataset& items() { return m_items; }
    Dataset& specials();
    bool hasChanges() const;

private:
    bool isDuplicate(const QString& code, const QDateTime& start, const QDateTime& end);
    bool clearAtOnce(const QString& question, const QString& sql, const Params& params);
    void openSpecials();

    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_items;
    kit::PageTransaction m_tx;
    QSet<int> m_deleted; // SpId of the rows deleted on the page since the last save
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
};

/*
 * Keeps the profile editor's check boxes as a static table and moves them between the qUserProfile
 * dataset and a Form. current() reads the current row into a Form keyed by each box's shown
 * column, and check() and save() validate it and write it back through RecordEditor's saveAllowed
 * and postChange. remove() guards deletion. open() and close() call discard() first, so a pending
 * change never outlives a reopened or closed query. The page reads groups() and boxes() to lay out
 * its controls.
 */
#include "ui/UserProfile.h"

#include "data/Notifier.h"
#include "data/TDM.h"

namespace {
// These are the group titles. The page uses each one as a group box's caption and object name, and
// groups() returns them in display order.
const QString kPos = QStringLiteral("POS ACCESS");
const QString kBackOffice = QStringLiteral("BACK OFFICE ACCESS");
const QString kTable = QStringLiteral("TABLE FUNCTION ACCESS");

// This helper builds the common box that shows and saves one column. For example, box(kPos, "Open
// Drawer", "Drawer") gives column "Drawer" and saveTo {"Drawer"}.
UserProfileLogic::Box box(const QString& group, const char* caption, const char* column)
{
    const QString col = QString::fromLatin1(column);
    return {group, QString::fromLatin1(caption), col, {col}};
}
} // namespace

const QStringList& UserProfileLogic::groups()
{
    // The list is built on the first call, and every later call returns the same list by
    // reference.
    static const QStringList all{kPos, kBackOffice, kTable};
    return all;
}

const QList<UserProfileLogic::Box>& UserProfileLogic::boxes()
{
    // Entries are placed in their group's grid in this order. Column names are dataset field
    // names: a column the dataset lacks reads as unchecked and is skipped on save.
    static const QList<Box> all{
        box(kPos, "Manager Menu", "Menu"),
        box(kPos, "Open Drawer", "Drawer"),
        box(kPos, "Inventory Lookup", "Lookup"),
        // Shown from Tender, saved to both columns.
        {kPos,
         QStringLiteral("Bill Re-Tender"),
         QStringLiteral("Tender"),
         {QStringLiteral("ReTender"), QStringLiteral("Tender")}},
        box(kPos, "Void Item", "Void"),
        box(kPos, "x PLU", "xPLU"),
        box(kPos, "Line Discount", "Disc"),
        box(kPos, "Delete Line", "DelLn"),
        box(kPos, "Petty Cash/Payout", "Petty"),
        box(kPos, "POS Settings", "Settings"),
        box(kPos, "Day End", "DayEnd"),
        box(kPos, "Till X-Reading", "TillX"),
        box(kPos, "Cashup", "DoCashup"),
        box(kPos, "Dashboard", "DBoard"),
        box(kPos, "System X-Reading", "SysX"),
        box(kPos, "Debtor Payment", "DbtPay"),
        box(kPos, "POS login", "PosLogin"),
        box(kPos, "Non-Cash/Card Payments", "OtherPay"),
        box(kBackOffice, "Back Office login", "RLogin"),
        box(kBackOffice, "Supervisor", "Super"),
        box(kBackOffice, "Add records", "RAdd"),
        box(kBackOffice, "Edit records", "REdit"),
        box(kBackOffice, "Delete records", "RDel"),
        box(kBackOffice, "Print Records", "RPrnt"),
        box(kTable, "Rename a Table", "RenTable"),
        box(kTable, "Transfer table to Waiter", "TrfTable"),
        box(kTable, "Transfer items to Table", "TrfItems"),
        box(kTable, "Split a Table", "SplitTbl"),
        box(kTable, "Cancel a Table", "CancelTbl"),
        box(kTable, "Print a pro-forma invoice", "ProForma"),
        box(kTable, "Void Table", "VoidTbl"),
    };
    return all;
}

UserProfileLogic::UserProfileLogic(TDM& dm, Notifier& notifier)
    : RecordEditor(dm.qUserProfile, notifier), m_dm(dm)
{
}

Dataset& UserProfileLogic::profiles()
{
    return m_dm.qUserProfile;
}

void UserProfileLogic::open()
{
    // Dropping any pending add or edit before reopening keeps the editor's mode in step with the
    // freshly read rows.
    discard();
    profiles().close();
    profiles().open();
}

void UserProfileLogic::close()
{
    discard();
    profiles().close();
}

UserProfileLogic::Form UserProfileLogic::current()
{
    Form form;
    Dataset& ds = profiles();
    // A closed or empty dataset gives an empty name and no checked entries; callers look boxes up
    // with a false default.
    if (!ds.isOpen() || ds.isEmpty())
        return form;
    form.name = ds.field(QStringLiteral("Name")).asString();
    for (const Box& b : boxes())
        form.checked.insert(b.column, ds.hasField(b.column) && ds.field(b.column).asBool());
    return form;
}

kit::Check UserProfileLogic::check(const Form& form) const
{
    // Every refusal here points at the "Name" control and stays on screen.
    const auto stays = [](const QString& message) {
        return kit::Refusal{message, QStringLiteral("Name"), -1, kit::Refusal::Shown::Stays};
    };
    // A name of only spaces counts as blank. The untrimmed name is still what the duplicate test
    // and save() use.
    if (form.name.trimmed().isEmpty())
        return stays(QStringLiteral("Profile Name cannot be blank"));
    // This runs only after the blank test, so an empty name is reported as blank rather than as in
    // use.
    if (takenByAnother(QStringLiteral("Name"), form.name))
        return stays(QStringLiteral("PROFILE NAME already in use"));
    return std::nullopt;
}

bool UserProfileLogic::save(const Form& form)
{
    // When check() refuses, nothing is written to the dataset and false is returned.
    if (!saveAllowed([&] { return check(form); }))
        return false;
    Dataset& ds = profiles();
    ds.setValue(QStringLiteral("Name"), form.name);
    // Each box writes its state to every column in saveTo. "Bill Re-Tender" writes the value
    // stored under "Tender" into both ReTender and Tender, and a box absent from the form writes
    // false.
    for (const Box& b : boxes())
        for (const QString& column : b.saveTo)
            if (ds.hasField(column))
                ds.setValue(column, form.checked.value(b.column, false));
    return postChange();
}

bool UserProfileLogic::remove()
{
    // Leaving any add or edit first makes the delete act on the stored row.
    discard();
    Dataset& ds = profiles();
    if (!ds.isOpen() || ds.isEmpty())
        return false;
    // The query looks for another profile with both Super and RLogin set; the current row's UId is
    // excluded. The result is null when no row matches.
    const QVariant otherSupervisor = m_dm.DBConnect().scalar(
        QStringLiteral("select 1 from UserProfile where Super = 1 and RLogin = 1 and UId <> :uid"),
        {{QStringLiteral("uid"), ds.field(QStringLiteral("UId")).asInt()}});
    // With no such profile the delete is refused, whatever the current row's own flags are.
    if (otherSupervisor.isNull()) {
        m_notifier.errorStays(QStringLiteral("Cannot delete a Super user"));
        return false;
    }
    // The question comes after the supervisor test, so a refused delete never asks.
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    ds.remove();
    return true;
}

/*
 * Drives the debtor form over the debtor list's own dataset. newDebtor appends a blank row,
 * editDebtor puts the list's current row into edit and opens that debtor's month of history, and
 * save runs the rule checks before posting. m_adding, m_limitMode and m_focus carry the form's
 * state between these calls. The limit mode is kept apart from the row and is written into
 * DbtLimMode only at save. A save while adding starts the next new debtor at once; a save of an
 * edit reruns the list instead.
 */
#include "debtors/DebtorEditor.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "debtors/DebtorList.h"
#include "debtors/DebtorSheet.h"

namespace {
const QString kAcc = QStringLiteral("DbtAcc");
const QString kName = QStringLiteral("DbtCompany");
} // namespace

DebtorEditor::DebtorEditor(TDM& dm, DebtorList& list, Notifier& notifier)
    : m_dm(dm), m_list(list), m_notifier(notifier), m_history(dm)
{
}

Dataset& DebtorEditor::debtor()
{
    return m_list.debtors();
}

bool DebtorEditor::isEditing() const
{
    return m_list.debtors().isEditing();
}

DebtorEditor::LimitMode DebtorEditor::modeOf(const QVariant& stored)
{
    bool ok = false;
    // The stored value is read as text, trimmed and parsed: "1" or " 2 " give Block, while "0", an
    // empty value or non-numeric text give Warn.
    const double n = Values::toString(stored).trimmed().toDouble(&ok);
    return ok && n != 0 ? LimitMode::Block : LimitMode::Warn;
}

bool DebtorEditor::newDebtor()
{
    Dataset& q = debtor();
    // An edit already open is dropped, not posted, before the new row is appended.
    if (q.isEditing())
        q.cancel();
    // The list page closes the list when it is left, so appending may first need the list opened
    // again.
    if (!q.isOpen())
        m_list.open();
    q.append();
    q.setValue(QStringLiteral("DbtDisc"), 0);
    q.setValue(QStringLiteral("DbtBalance"), 0);
    // A debtor with no account yet has no history to show.
    m_history.close();
    m_limitMode = LimitMode::Block;
    m_adding = true;
    m_focus = {kAcc, GeneralTab, {}};
    return true;
}

bool DebtorEditor::editDebtor(const QDate& today)
{
    Dataset& q = debtor();
    // isEmpty is also true when the list is not open, so both cases stop here with the message.
    if (m_list.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("Debtor Master File is empty"));
        return false;
    }
    if (q.isEditing())
        q.cancel();
    m_history.open(m_list.currentAccount(), AccountHistory::monthStart(today),
                   AccountHistory::monthEnd(today));
    q.edit();
    // The mode comes from the row as stored, before anything is changed on the form.
    m_limitMode = modeOf(q.value(QStringLiteral("DbtLimMode")));
    m_adding = false;
    m_focus = {kName, GeneralTab, {}};
    return true;
}

void DebtorEditor::refreshHistory(const QDate& from, const QDate& to)
{
    if (!m_adding)
        m_history.refresh(from, to);
}

// The save checks in their order; the first failure names the field to go to.
std::optional<DebtorEditor::Focus> DebtorEditor::check()
{
    Dataset& q = debtor();
    // The rules read the row's current field values through the lambda and are told whether this
    // is a new debtor.
    const FieldCheck refused = DebtorRules::check(
        m_dm.DBConnect(), [&q](const QString& column) { return q.field(column).value(); }, m_adding);
    // An empty FieldCheck means every check passed.
    if (!refused)
        return std::nullopt;
    return Focus{refused->field, GeneralTab, refused->message};
}

bool DebtorEditor::save()
{
    Dataset& q = debtor();
    if (!q.isEditing())
        return false;
    if (const auto refused = check()) {
        m_focus = *refused;
        m_notifier.errorCloses(refused->message);
        return false;
    }
    // A blank credit limit is stored as 0.
    if (q.field(QStringLiteral("DbtCrLim")).isNull())
        q.setValue(QStringLiteral("DbtCrLim"), 0);
    // The enum's underlying value is written as text, so Warn gives "0" and Block gives "1".
    q.setValue(QStringLiteral("DbtLimMode"), QString::number(int(m_limitMode)));
    // The balance is the tills' to keep: an edited debtor's stored balance is
    // not written (a new one starts at 0).
    if (!q.post())
        return false;
    m_focus = {};
    m_notifier.infoCloses(QStringLiteral("Information saved"));
    // newDebtor always returns true, so a save while adding also reports success.
    if (m_adding)
        return newDebtor();
    m_history.close();
    m_list.refresh();
    return true;
}

void DebtorEditor::exitEditor()
{
    Dataset& q = debtor();
    // Unsaved changes are cancelled without asking.
    if (q.isEditing())
        q.cancel();
    m_history.close();
    m_adding = false;
    m_list.refresh();
}

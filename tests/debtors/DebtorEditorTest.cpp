/*
 * Tests for adding, editing, checking and deleting debtors through a DebtorEditor that works on
 * the current record of a DebtorList. Every test builds the list first and then an editor that
 * refers to it; a test opens the list, moves it to an account, and then asks the editor to edit
 * that record. The tests cover adding in a row, stored defaults, the order of the save checks, the
 * month of history shown, and keeping a balance that another connection changed. They also cover a
 * list read one page at a time, deletion with confirmation, and how a stored limit mode is read.
 */
#include "debtors/DebtorEditor.h"
#include "DebtorFixture.h"
#include "debtors/DebtorList.h"

#include <functional>

namespace {

class DebtorEditorTest : public DebtorTest {
protected:
    void SetUp() override
    {
        DebtorTest::SetUp();
        // When the base setup skips or fails, list and editor stay null, and the test body must
        // not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        list = std::make_unique<DebtorList>(*dm, notifier);
        // The editor is given the list it edits, so the list must be created first and must
        // outlive the editor, as the member order does.
        editor = std::make_unique<DebtorEditor>(*dm, *list, notifier);
    }
    void fill(const QString& acc, const QString& name, const QString& tel)
    {
        Dataset& q = editor->debtor();
        q.setValue("DbtAcc", acc);
        q.setValue("DbtCompany", name);
        q.setValue("DbtTel", tel);
    }
    // The default today lies in May 2024, which sets the month of history the editor shows; an
    // account not found returns false without calling the editor.
    bool editAccount(const QString& acc, const QDate& today = QDate(2024, 5, 15))
    {
        list->open();
        if (!list->debtors().locate("DbtAcc", acc))
            return false;
        return editor->editDebtor(today);
    }
    QVariant stored(const QString& column, const QString& acc)
    {
        // The column name goes into the SQL text through arg(), so only the literal names the
        // tests pass may be used, and the account is bound as a parameter.
        return db().scalar(QStringLiteral("select %1 from Debtors where DbtAcc = :a").arg(column),
                           {{"a", acc}});
    }

    std::unique_ptr<DebtorList> list;
    std::unique_ptr<DebtorEditor> editor;
};

TEST_P(DebtorEditorTest, TwoDebtorsAddedInARowThenExitDropsTheBlankThird)
{
    // A new debtor starts with focus on the account field.
    ASSERT_TRUE(editor->newDebtor());
    EXPECT_EQ(editor->focus().field, "DbtAcc");
    fill("ACC1", "FIRST", "0211");
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    EXPECT_EQ(notifier.texts(), QStringList({"Information saved"}));
    // The form is empty again, ready for the second debtor.
    EXPECT_TRUE(editor->isAdding());
    // After a save in add mode the editor opens a fresh empty record in Insert state with the
    // Block mode, so a second debtor can be typed at once.
    EXPECT_EQ(editor->debtor().state(), Dataset::State::Insert);
    EXPECT_TRUE(editor->debtor().field("DbtAcc").isNull());
    EXPECT_EQ(editor->limitMode(), DebtorEditor::LimitMode::Block);
    fill("ACC2", "SECOND", "0212");
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    // Leaving the editor discards the third, blank record, so only the two saved debtors are
    // stored and listed.
    editor->exitEditor();
    EXPECT_EQ(count("select count(*) from Debtors"), 2);
    EXPECT_EQ(list->debtors().recordCount(), 2);
    EXPECT_FALSE(editor->isEditing());
}

TEST_P(DebtorEditorTest, NewDebtorBlocksByDefaultAndStoresAnEmptyLimitAsZero)
{
    ASSERT_TRUE(editor->newDebtor());
    fill("BLK", "BLOCKED", "1");
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    // The second debtor is typed into the record that the first save opened, so this limit and the
    // Warn mode apply only to WRN.
    editor->debtor().setValue("DbtCrLim", 500);
    fill("WRN", "WARNED", "2");
    editor->setLimitMode(DebtorEditor::LimitMode::Warn);
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    editor->exitEditor();
    // Block is stored as "1" and Warn as "0"; limit, balance and discount left empty are stored as
    // 0, not null.
    EXPECT_EQ(stored("DbtLimMode", "BLK").toString(), "1");
    EXPECT_EQ(stored("DbtCrLim", "BLK").toDouble(), 0.0);
    EXPECT_FALSE(stored("DbtCrLim", "BLK").isNull());
    EXPECT_EQ(stored("DbtBalance", "BLK").toDouble(), 0.0);
    EXPECT_EQ(stored("DbtDisc", "BLK").toDouble(), 0.0);
    EXPECT_EQ(stored("DbtLimMode", "WRN").toString(), "0");
    EXPECT_EQ(stored("DbtCrLim", "WRN").toDouble(), 500.0);
}

// One refused save: adding picks a new debtor or the edit of ONFILE, change breaks one field of a
// valid record, and message and field are the expected error and focus.
struct RefusalCase {
    const char* name;
    bool adding;
    std::function<void(Dataset&)> change;
    QString message;
    QString field;
};

TEST_P(DebtorEditorTest, SaveChecksInTheirOrderWithMessageAndFocus)
{
    addDebtor("ONFILE", "ON FILE");
    const auto set = [](const char* field, const QVariant& v) {
        return [=](Dataset& q) { q.setValue(QString::fromLatin1(field), v); };
    };
    // Listed in the order of the checks: account empty or blank, then account already on file,
    // then name, then telephone. Each case breaks only one field, so the check that fires must be
    // its own.
    const RefusalCase cases[] = {
        {"empty account", true, set("DbtAcc", QString()), "Please enter an Account No", "DbtAcc"},
        {"blank account", true, set("DbtAcc", "   "), "Please enter an Account No", "DbtAcc"},
        {"account on file", true, set("DbtAcc", "ONFILE"), "This Account No is already on file", "DbtAcc"},
        {"no name", true, set("DbtCompany", QString()), "Please enter a Debtor name", "DbtCompany"},
        {"no telephone", true, set("DbtTel", QString()), "Please enter a Telephone number", "DbtTel"},
        {"edit: no name", false, set("DbtCompany", QString()), "Please enter a Debtor name", "DbtCompany"},
        {"edit: no telephone", false, set("DbtTel", QString()), "Please enter a Telephone number", "DbtTel"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        if (c.adding) {
            ASSERT_TRUE(editor->newDebtor());
            fill("NEW", "NEW ONE", "123");
        } else {
            ASSERT_TRUE(editAccount("ONFILE"));
        }
        c.change(editor->debtor());
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(notifier.texts(), QStringList({c.message}));
        EXPECT_EQ(notifier.messages.value(0).kind, NotifyKind::Error);
        // Each refusal is an Error message with stay set to false.
        EXPECT_FALSE(notifier.messages.value(0).stay);
        EXPECT_EQ(editor->focus().field, c.field);
        EXPECT_TRUE(editor->isEditing()); // what was typed stays
        editor->exitEditor();
    }
    // No refused save wrote anything: only ONFILE is stored, with its name unchanged.
    EXPECT_EQ(count("select count(*) from Debtors"), 1);
    EXPECT_EQ(stored("DbtCompany", "ONFILE").toString(), "ON FILE");
}

TEST_P(DebtorEditorTest, EditOfAnEmptyListIsRefused)
{
    list->open();
    EXPECT_FALSE(editor->editDebtor(QDate(2024, 5, 15)));
    EXPECT_EQ(notifier.texts(), QStringList({"Debtor Master File is empty"}));
}

// History covers the month of today, up to the end of its last day, newest first.
TEST_P(DebtorEditorTest, EditShowsTheMonthNewestFirstUpToTheEndOfItsLastDay)
{
    addDebtor("A1", "ALPHA");
    addDebtor("B2", "BETA");
    addInvoice(10, "A1", 100, 0, QDate(2024, 5, 1));
    addInvoice(12, "A1", 120, 0, QDate(2024, 5, 31));
    addInvoice(11, "A1", 110, 0, QDate(2024, 5, 20));
    addInvoice(9, "A1", 90, 0, QDate(2024, 4, 30));   // last month
    addInvoice(13, "B2", 130, 0, QDate(2024, 5, 20)); // another debtor
    addPayment("A1", QDateTime(QDate(2024, 5, 31), QTime(16, 30)), 50, 10, 7);
    addPayment("A1", QDateTime(QDate(2024, 5, 2), QTime(9, 0)), 20, 10, 6);
    // A payment at midnight on 1 June falls outside May, while the one at 16:30 on 31 May falls
    // inside.
    addPayment("A1", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 30, 10, 8); // next month

    ASSERT_TRUE(editAccount("A1"));
    EXPECT_EQ(editor->focus().field, "DbtCompany");
    Dataset& inv = editor->history().invoices();
    QList<int> numbers;
    for (inv.first(); !inv.eof(); inv.next())
        numbers << inv.field("InvNo").asInt();
    // Invoice 9 of April and debtor B2's invoice 13 are left out; 12 (31 May), 11 (20 May) and 10
    // (1 May) are in date order, newest first.
    EXPECT_EQ(numbers, QList<int>({12, 11, 10}));
    Dataset& pay = editor->history().payments();
    QList<int> receipts;
    for (pay.first(); !pay.eof(); pay.next())
        receipts << pay.field("DbtReceipt").asInt();
    EXPECT_EQ(receipts, QList<int>({7, 6}));

    // April holds only invoice 9 and no payments.
    editor->refreshHistory(QDate(2024, 4, 1), QDate(2024, 4, 30));
    EXPECT_EQ(editor->history().invoices().recordCount(), 1);
    EXPECT_EQ(editor->history().payments().recordCount(), 0);
}

TEST_P(DebtorEditorTest, ASavedDebtorKeepsTheBalanceTheTillsKeep)
{
    addDebtor("A1", "ALPHA", 250);
    ASSERT_TRUE(editAccount("A1"));
    // A till moves the balance while the form is open.
    other->exec(QStringLiteral("update Debtors set DbtBalance = 300 where DbtAcc = 'A1'"));
    editor->debtor().setValue("DbtCompany", "ALPHA RENAMED");
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    // The save keeps the 300 written by the other connection instead of the 250 the editor read.
    EXPECT_EQ(stored("DbtBalance", "A1").toDouble(), 300.0);
    EXPECT_EQ(stored("DbtCompany", "A1").toString(), "ALPHA RENAMED");
    EXPECT_EQ(stored("DbtLimMode", "A1").toString(), "1"); // as it was read
}

// The list reads its debtors a page at a time: a debtor far down is found,
// saved, and stays current, shown once, when the list is read again.
TEST_P(DebtorEditorTest, ADebtorSavedFarDownTheListStaysCurrentWhenTheListIsReadAgain)
{
    // Forty more debtors than one page, so the far account is found only after more than one page
    // has been read.
    const int debtors = Dataset::kListPageRows + 40;
    for (int i = 1; i <= debtors; ++i)
        addDebtor(QStringLiteral("D%1").arg(i), QStringLiteral("DEBTOR %1").arg(i));
    const QString far = QStringLiteral("D%1").arg(Dataset::kListPageRows + 30);
    VERIFY_SQL(ASSERT_TRUE(editAccount(far)));
    editor->debtor().setValue("DbtCompany", "RENAMED");
    VERIFY_SQL(ASSERT_TRUE(editor->save()));
    VERIFY_SQL(list->refresh());
    EXPECT_EQ(list->currentAccount(), far);
    EXPECT_EQ(list->debtors().field("DbtCompany").asString(), "RENAMED");
    // The far debtor stays current after the refresh, at the record number the list gives it.
    EXPECT_EQ(list->debtors().recNo(), Dataset::kListPageRows + 29);
    list->debtors().last();
    // After moving to the last record, the count equals the number of debtors, so the saved debtor
    // is not listed twice.
    EXPECT_EQ(list->debtors().recordCount(), debtors);
}

TEST_P(DebtorEditorTest, ADebtorWithInvoicesCanBeDeletedAndItsRowsStay)
{
    addDebtor("A1", "ALPHA");
    addInvoice(10, "A1", 100, 0);
    addPayment("A1", QDateTime(QDate(2024, 5, 10), QTime(10, 0)), 40, 10, 1);
    list->open();
    // The first confirmation is answered "No", so that deletion is refused and the debtor stays;
    // the second is answered "Yes".
    notifier.answers = {false, true};
    EXPECT_FALSE(list->deleteCurrent());
    EXPECT_EQ(count("select count(*) from Debtors"), 1);
    EXPECT_TRUE(list->deleteCurrent());
    EXPECT_EQ(notifier.texts(), QStringList(2, "Are you sure you want to delete this record?"));
    EXPECT_EQ(count("select count(*) from Debtors"), 0);
    // Deleting the debtor leaves its invoice header and its history row in place.
    EXPECT_EQ(count("select count(*) from InvHead where InvDebtor = 'A1'"), 1);
    EXPECT_EQ(count("select count(*) from DbtHistory where DbtHistAccNo = 'A1'"), 1);
    EXPECT_TRUE(list->isEmpty());
}

TEST(DebtorLimitMode, ReadsAsTheListReportPrintsIt)
{
    // "1" and "2" read as Block; "0", an empty string, "x" and a null value read as Warn.
    const std::pair<QVariant, DebtorEditor::LimitMode> cases[] = {
        {QString("1"), DebtorEditor::LimitMode::Block}, {QString("2"), DebtorEditor::LimitMode::Block},
        {QString("0"), DebtorEditor::LimitMode::Warn},  {QString(""), DebtorEditor::LimitMode::Warn},
        {QString("x"), DebtorEditor::LimitMode::Warn},  {QVariant(), DebtorEditor::LimitMode::Warn},
    };
    for (const auto& [stored, mode] : cases)
        EXPECT_EQ(DebtorEditor::modeOf(stored), mode) << stored.toString().toStdString();
}

} // namespace

BRINVOLT_ENGINES(DebtorEditorTest);

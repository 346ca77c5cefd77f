// The supplier list and editor: the save checks in their order, delete with its check.
#include "purchasing/Suppliers.h"
#include "PurchasingFixture.h"

namespace {
// Only supplier S01 exists at the start. The list is opened before the editor is built on it.
class SuppliersTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addSupplier(QStringLiteral("S01"), QStringLiteral("Fresh Farms"));
        list = std::make_unique<SupplierList>(*dm, notifier);
        list->open();
        editor = std::make_unique<SupplierEditor>(*list);
    }
    // Sets each given column on the editor's current supplier record. Hash order does not matter,
    // because each key is a separate field.
    void fill(const QHash<QString, QString>& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            editor->supplier().setValue(it.key(), it.value());
    }

    std::unique_ptr<SupplierList> list;
    std::unique_ptr<SupplierEditor> editor;
};

TEST_P(SuppliersTest, NewSupplierChecksRunInOrderWithTheirMessageAndField)
{
    // These values pass every check. Each case below breaks exactly one of them.
    const QHash<QString, QString> good{
        {"SuppAcc", "S02"}, {"SuppCompany", "Bakery"}, {"SuppMobile", "0821234567"}, {"SuppContact", "Bo"}};
    // Cases are listed in the order the save checks run. Each case breaks only one field, so that
    // field's check is the one that refuses.
    const struct {
        const char* column;
        const char* value;
        const char* message;
    } cases[] = {
        {"SuppAcc", "", "Please enter an Account Number"},
        {"SuppAcc", "S01", "This Account Number is already on file"},
        {"SuppCompany", "", "Please enter a Company Name"},
        {"SuppMobile", "", "Please enter a Mobile Number"},
        {"SuppContact", "", "Please enter a Contact Person"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The notifier is cleared so that last() holds this case's message only.
        notifier.clear();
        ASSERT_TRUE(editor->newSupplier());
        fill(good);
        editor->supplier().setValue(QString::fromLatin1(c.column), QString::fromLatin1(c.value));
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(notifier.last(), QString::fromLatin1(c.message));
        // The refusal records which field failed, so the view can return focus to it.
        ASSERT_TRUE(editor->refusal());
        EXPECT_EQ(editor->refusal()->field, QString::fromLatin1(c.column));
        // exit drops the unsaved new record before the next case starts.
        editor->exit();
    }
    // None of the refused records reached the table.
    EXPECT_EQ(count("select count(*) from Supplier"), 1);

    ASSERT_TRUE(editor->newSupplier());
    fill(good);
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(notifier.last(), QStringLiteral("Information saved"));
    EXPECT_EQ(count("select count(*) from Supplier where SuppAcc = 'S02' and SuppCompany = 'Bakery'"), 1);
}

TEST_P(SuppliersTest, EditingSkipsTheAccountCheckButStillNeedsAMobileNumber)
{
    // Editing S01 keeps its own account, so the duplicate-account check must not run, or the save
    // would fail.
    ASSERT_TRUE(editor->editCurrent());
    editor->supplier().setValue(QStringLiteral("SuppAdd1"), QStringLiteral("New Road"));
    EXPECT_TRUE(editor->save()) << notifier.last().toStdString();
    EXPECT_EQ(count("select count(*) from Supplier where SuppAdd1 = 'New Road' and SuppAcc = 'S01'"), 1);

    // The mobile number is removed behind the list, and the list is reopened so the editor sees
    // the null.
    db().exec(QStringLiteral("update Supplier set SuppMobile = null"));
    list->open();
    ASSERT_TRUE(editor->editCurrent());
    editor->supplier().setValue(QStringLiteral("SuppAdd1"), QStringLiteral("Other Road"));
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please enter a Mobile Number"));
}

TEST_P(SuppliersTest, EditShowsTheHistoryAndRefusesAnEmptyList)
{
    // One GRV and one payment for S01, which the editor's history is expected to show.
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 0);
    db().exec(QStringLiteral("insert into PayHistory (PayHistSupplier, PayHistAmount, PayHistInvNo) "
                             "values ('S01', 40, 'G1')"));
    ASSERT_TRUE(editor->editCurrent());
    EXPECT_EQ(editor->history().purchases().recordCount(), 1);
    EXPECT_EQ(editor->history().payments().recordCount(), 1);
    editor->exit();

    // With the table emptied and the list reopened, there is no current record to edit.
    db().exec(QStringLiteral("delete from Supplier"));
    list->open();
    EXPECT_FALSE(editor->editCurrent());
    EXPECT_EQ(notifier.last(), QStringLiteral("Supplier Master File is empty"));
}

TEST_P(SuppliersTest, DeleteIsRefusedWhileTheSupplierHasAGrv)
{
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 0);
    // The default answer is Yes, so the refusal can only come from the GRV check, not from the
    // confirmation.
    notifier.defaultAnswer = true;
    EXPECT_FALSE(list->deleteCurrent());
    EXPECT_EQ(notifier.last(), QStringLiteral("Cannot Delete\rSupplier has Invoicing history"));
    EXPECT_EQ(count("select count(*) from Supplier"), 1);

    db().exec(QStringLiteral("delete from PurHead"));
    // The first delete takes the queued No. The second falls back to the default Yes and deletes
    // the record.
    notifier.answers = {false};
    EXPECT_FALSE(list->deleteCurrent());
    EXPECT_EQ(notifier.last(), QStringLiteral("Are you sure you want to delete this record?"));
    EXPECT_TRUE(list->deleteCurrent());
    EXPECT_EQ(count("select count(*) from Supplier"), 0);
}

BRINVOLT_ENGINES(SuppliersTest);
} // namespace

#include "ui/kit/RecordEditor.h"
#include "support/TestDb.h"

namespace {

using Mode = kit::RecordEditor::Mode;

// The browse / add / edit cycle over the departments, as a maintenance page
// builds it; counts the mode changes the page would follow.
class RecordEditorTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into Dept (DeptName) values ('BAR')");
        db().exec("insert into Dept (DeptName) values ('KITCHEN')");
        depts = std::make_unique<Dataset>(&db(), "select * from Dept order by ID");
        depts->open();
        editor = std::make_unique<kit::RecordEditor>(*depts, notifier);
        editor->onModeChanged = [this] { modes << editor->mode(); };
    }
    int stored(const QString& name)
    {
        return db().scalar("select count(*) from Dept where DeptName = :n", {{"n", name}}).toInt();
    }
    std::unique_ptr<Dataset> depts;
    std::unique_ptr<kit::RecordEditor> editor;
    QList<Mode> modes;
};

TEST_P(RecordEditorTest, CancelAsksAndOnlyYesDropsTheNewRow)
{
    ASSERT_TRUE(editor->add());
    EXPECT_FALSE(editor->add()); // one change at a time
    EXPECT_FALSE(editor->edit());
    depts->setValue("DeptName", "DRINKS");
    ASSERT_EQ(depts->recordCount(), 3);

    notifier.answers = {false};
    EXPECT_FALSE(editor->cancel());
    EXPECT_EQ(notifier.texts(), QStringList({"Are you sure you want to cancel updates?"}));
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Confirmation);
    // "No": the typed row is still there, still being added
    EXPECT_EQ(editor->mode(), Mode::Adding);
    EXPECT_EQ(depts->state(), Dataset::State::Insert);
    EXPECT_EQ(depts->field("DeptName").asString(), "DRINKS");

    notifier.answers = {true};
    EXPECT_TRUE(editor->cancel());
    EXPECT_EQ(editor->mode(), Mode::Browse);
    EXPECT_EQ(depts->state(), Dataset::State::Browse);
    EXPECT_EQ(depts->recordCount(), 2);
    EXPECT_EQ(stored("DRINKS"), 0);
    EXPECT_EQ(modes, QList<Mode>({Mode::Adding, Mode::Browse}));

    notifier.clear();
    EXPECT_FALSE(editor->cancel()); // nothing to cancel: no question
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(RecordEditorTest, DiscardDropsAnEditWithoutAsking)
{
    ASSERT_TRUE(depts->locate("DeptName", "KITCHEN"));
    ASSERT_TRUE(editor->edit());
    depts->setValue("DeptName", "GRILL");
    editor->discard();
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(editor->mode(), Mode::Browse);
    EXPECT_EQ(depts->field("DeptName").asString(), "KITCHEN");
    EXPECT_EQ(stored("GRILL"), 0);

    editor->discard(); // browsing: nothing changes, the page is not told again
    EXPECT_EQ(modes, QList<Mode>({Mode::Editing, Mode::Browse}));

    // nothing to edit in an empty list, nothing to add to a closed one
    depts->setSql("select * from Dept where DeptName = 'NONE'");
    depts->open();
    EXPECT_FALSE(editor->edit());
    depts->close();
    EXPECT_FALSE(editor->add());
    EXPECT_EQ(editor->mode(), Mode::Browse);
}

BRINVOLT_ENGINES(RecordEditorTest);

} // namespace

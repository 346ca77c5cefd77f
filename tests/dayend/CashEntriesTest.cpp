// Every entry point of petty cash and the consolidated turnover: the menus and
// the side bar run the commands that open the dialog and the period selection.
#include "app/Navigation.h"
#include "app/PageRegistry.h"
#include "CashFixture.h"
#include "dayend/TfrmPettyCash.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <functional>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Walks the tree depth-first and keeps only leaf entries whose text matches; a parent with that
// text is skipped, but its children are still searched.
void collect(const std::vector<NavEntry>& entries, const QString& text, QList<NavAction>& out)
{
    for (const NavEntry& e : entries) {
        if (e.text == text && e.children.empty())
            out << e.action;
        collect(e.children, text, out);
    }
}

// The actions of every menu and side-bar entry with that text.
QList<NavAction> entries(const QString& text)
{
    QList<NavAction> out;
    // Top menus are searched before the side bar, so the actions of menu entries come first in the
    // list.
    for (const auto* tree : {&Navigation::topMenus(), &Navigation::sideBar()})
        for (const NavGroup& g : *tree)
            collect(g.entries, text, out);
    return out;
}

class CashEntriesTest : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        invoice(1, at(QDate(2024, 6, 5)), 60.60);
        // The page context is built from the fixture's data module and notifier and this test's
        // run values, and it outlives each command run.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }

    // Runs the command; each modal window that opens meanwhile goes to the next handler in turn.
    void runCommand(const QString& id, QList<std::function<void(QWidget*)>> onModal)
    {
        // An ASSERT here returns only from runCommand, not from the test that called it.
        const QHash<QString, CommandHandler> handlers = commandRegistry();
        ASSERT_TRUE(handlers.contains(id)) << id.toStdString();
        // The timer fires inside the nested event loop of each modal dialog the command opens.
        // Remembering the last widget means each new modal is handed to one handler once, and
        // modals beyond the handler list are left open.
        QTimer poll;
        QWidget* last = nullptr;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last || onModal.isEmpty())
                return;
            last = modal;
            // takeFirst consumes the handlers in order, so the first window to open gets the first
            // handler.
            onModal.takeFirst()(modal);
        });
        poll.start(10);
        // A plain parent window for whatever dialogs the command opens.
        QWidget window;
        CommandContext c{*ctx, &window};
        // The command runs synchronously; it returns only after every modal it opened has been
        // closed.
        VERIFY_SQL(handlers.value(id)(c));
        // Handlers left over mean fewer modal windows opened than the test expected.
        EXPECT_TRUE(onModal.isEmpty()) << "a window expected did not open";
    }

    static void choosePeriod(QWidget* range, const QDate& day)
    {
        // Relies on date edits named "FromDate" and "ToDate"; both are set to the same day, so the
        // period is a single day.
        for (const char* name : {"FromDate", "ToDate"})
            range->findChild<QDateEdit*>(QString::fromLatin1(name))->setDate(day);
        range->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
};

TEST_P(CashEntriesTest, PayoutsOpensThePettyCashDialogFromTheMenuAndTheSideBar)
{
    const QList<NavAction> payouts = entries(QStringLiteral("Payouts"));
    // Two entries are expected: the Reports menu item and its side-bar twin.
    ASSERT_EQ(payouts.size(), 2) << "Reports > Payouts and the side bar's Payouts";
    for (const NavAction& a : payouts) {
        ASSERT_EQ(a.kind, NavAction::Kind::Command);
        QString title;
        runCommand(a.target, {[&title](QWidget* dialog) {
                       ASSERT_NE(qobject_cast<TfrmPettyCash*>(dialog), nullptr);
                       // The group box title is read before Cancel closes the dialog.
                       title = dialog->findChild<QGroupBox*>()->title();
                       qobject_cast<TfrmPettyCash*>(dialog)->cancelButton()->click();
                   }});
        EXPECT_EQ(title, "Re-Print Petty Cash/Cash Removed Voucher");
    }
}

TEST_P(CashEntriesTest, ConsolidatedAsksForThePeriodAndPrintsOnlyOneWithSales)
{
    const QList<NavAction> consolidated = entries(QStringLiteral("Consolidated"));
    ASSERT_EQ(consolidated.size(), 2) << "the Reports menu's Sales > Item Turnover and its side-bar twin";
    for (const NavAction& a : consolidated) {
        ASSERT_EQ(a.kind, NavAction::Kind::Command);
        QString caption;
        // Cleared on each pass so texts() holds only the message from this run.
        notifier.clear();
        runCommand(a.target, {[&caption](QWidget* range) {
                       caption = range->windowTitle();
                       // 4 June has no invoice in this fixture, because its only sale is on 5
                       // June, so the run ends with the no-information message.
                       choosePeriod(range, QDate(2024, 6, 4));
                   }});
        EXPECT_EQ(caption, "Select date range for Consolidated Sales");
        EXPECT_EQ(notifier.texts(), QStringList({"No information found for the chosen period"}));
    }
    // A day with sales: the report in its preview.
    notifier.clear();
    QString preview;
    // Two modals in turn: the period dialog, set to 5 June, then the preview window, which is
    // closed after its title is read.
    runCommand(consolidated.first().target, {[](QWidget* range) { choosePeriod(range, QDate(2024, 6, 5)); },
                                             [&preview](QWidget* window) {
                                                 preview = window->windowTitle();
                                                 window->close();
                                             }});
    EXPECT_EQ(preview, "Report Preview : Consolidated Turnover");
    // A period that has sales produces no message at all.
    EXPECT_TRUE(notifier.messages.isEmpty());
}

BRINVOLT_ENGINES(CashEntriesTest);
} // namespace

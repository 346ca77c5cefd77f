// Refusals of save checks: shown as their kind of error, focused on their control and tab.
#include "ui/kit/Refusal.h"
#include "support/ScriptedNotifier.h"
#include "ui/kit/NotAvailable.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(Refusal, IsShownAsAnErrorThatClosesOrStays)
{
    // The notifier keeps every message it is given in messages, so each one's kind and stay flag
    // can be checked afterwards.
    ScriptedNotifier notifier;
    // With only text and control name, the refusal takes the default way of being shown, which
    // this test expects to close rather than stay.
    kit::showRefusal(notifier, {QStringLiteral("Please enter a Description"), QStringLiteral("StkDesc")});
    // The tab index -1 is written out only to reach the fourth field, Shown::Stays.
    kit::showRefusal(notifier, {QStringLiteral("User PIN already in use"), QStringLiteral("Pin"), -1,
                                kit::Refusal::Shown::Stays});
    ASSERT_EQ(notifier.messages.size(), 2);
    EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages[0].stay);
    EXPECT_EQ(notifier.messages[1].kind, NotifyKind::Error);
    EXPECT_TRUE(notifier.messages[1].stay);

    // Unlike a refusal, the not-available notice is expected as Information, not Error.
    kit::notAvailable(notifier);
    EXPECT_EQ(notifier.last(), QStringLiteral("Not available in this version"));
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Information);
}

// A form with two tabs, a field on each.
class RefusalFocusTest : public ::testing::Test {
protected:
    // Each page's line edit has the same object name as its tab, so StkDesc sits on tab 0 and
    // StkCost on tab 1.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        tabs = new QTabWidget(&form);
        layout->addWidget(tabs);
        for (const char* name : {"StkDesc", "StkCost"}) {
            auto* page = new QWidget(tabs);
            auto* edit = new QLineEdit(page);
            edit->setObjectName(QString::fromLatin1(name));
            (new QVBoxLayout(page))->addWidget(edit);
            tabs->addTab(page, QString::fromLatin1(name));
        }
        form.show();
        form.activateWindow();
        // hasFocus only turns true inside an active window, so the focus checks below depend on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget form;
    QTabWidget* tabs = nullptr;
};

TEST_F(RefusalFocusTest, ShowsTheTabAndFocusesTheNamedControl)
{
    EXPECT_TRUE(kit::focusRefusal({QStringLiteral("Please enter a Cost Price"), QStringLiteral("StkCost"), 1},
                                  &form, tabs));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(form.findChild<QLineEdit*>(QStringLiteral("StkCost"))->hasFocus());

    // No tab: the tab stays as it is; the control is still found.
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(kit::focusRefusal({QStringLiteral("x"), QStringLiteral("StkDesc")}, &form, tabs));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(form.findChild<QLineEdit*>(QStringLiteral("StkDesc"))->hasFocus());

    // An unknown control or none: nothing is focused, false says so.
    EXPECT_FALSE(kit::focusRefusal({QStringLiteral("x"), QStringLiteral("NoSuchField"), 1}, &form, tabs));
    EXPECT_EQ(tabs->currentIndex(), 1) << "the tab is still shown";
    // An empty control name also gives false.
    EXPECT_FALSE(kit::focusRefusal({QStringLiteral("x"), QString()}, &form, tabs));
}

} // namespace

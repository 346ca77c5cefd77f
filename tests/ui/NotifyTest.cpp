/*
 * Tests the TfrmNotify message dialog, its blocking ShowNotify wrapper, and DialogNotifier's
 * questions, wait notice and report notice. It also tests runGuarded's error display and Style's
 * colours and sizes. TfrmNotify picks its buttons from the button count and the stay flag, and
 * closes itself on a timer when it does not stay. Of all the ways it can close, only "Yes" makes
 * answeredYes() true. Modal calls block in their own event loop, so whenModal queues a zero-delay
 * timer that acts once that loop is running. Dialogs that close themselves return through their
 * timer, which these tests shorten to 20 ms.
 */
#include "ui/Notify.h"
#include "data/DbError.h"
#include "ui/DialogNotifier.h"
#include "ui/ErrorDisplay.h"
#include "ui/Style.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Acts on the modal dialog as soon as the event loop runs it.
void whenModal(std::function<void(QWidget*)> act)
{
    // A zero-delay timer fires inside the nested event loop of the modal call that follows. A
    // failed ASSERT in the lambda only leaves the lambda.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

// Matches on the visible button text rather than the object name, and returns nullptr when no
// button matches.
QPushButton* buttonNamed(QWidget* w, const QString& text)
{
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList buttonTexts(const TfrmNotify& d)
{
    QStringList out;
    for (auto* b : d.findChildren<QPushButton*>())
        out << b->text();
    return out;
}

QString banner(const QWidget& d)
{
    return d.findChild<QLabel*>(QStringLiteral("banner"))->text();
}

TEST(NotifyDialog, ButtonsFollowButtonsAndStay)
{
    struct Case {
        int buttons;
        bool stay;
        QStringList expected;
        int closeAfter;
    };
    // Zero or one button gives "Ok". Two buttons give "Yes" and "No" only when the dialog stays; a
    // self-closing question falls back to "Ok". A dialog that stays has a close interval of 0.
    const Case cases[] = {
        {1, true, {"Ok"}, 0},
        {1, false, {"Ok"}, TfrmNotify::kCloseAfterMs},
        {0, false, {"Ok"}, TfrmNotify::kCloseAfterMs},
        {2, false, {"Ok"}, TfrmNotify::kCloseAfterMs}, // a question that closes by itself has only "Ok"
        {2, true, {"Yes", "No"}, 0},
    };
    for (const Case& c : cases) {
        TfrmNotify d(QStringLiteral("x"), NotifyKind::Confirmation, c.buttons, c.stay);
        EXPECT_EQ(buttonTexts(d), c.expected) << c.buttons << " " << c.stay;
        EXPECT_EQ(d.closeInterval(), c.closeAfter) << c.buttons << " " << c.stay;
    }
}

TEST(NotifyDialog, BannersAndLineBreaks)
{
    EXPECT_EQ(banner(TfrmNotify("a", NotifyKind::Error, 1, true)), "Error");
    EXPECT_EQ(banner(TfrmNotify("a", NotifyKind::Information, 1, true)), "Information");
    EXPECT_EQ(banner(TfrmNotify("a", NotifyKind::Confirmation, 2, true)), "Confirmation");
    // Each "\r" becomes "\n", and a leading newline is added.
    EXPECT_EQ(TfrmNotify::displayText("one\rtwo"), "\none\ntwo");

    TfrmNotify one(QStringLiteral("Invalid date sequence"), NotifyKind::Error, 1, true);
    TfrmNotify three(QStringLiteral("Log in not allowed.\r\rUser profile not found"), NotifyKind::Error, 1,
                     true);
    EXPECT_EQ(one.textLines(), 1);
    EXPECT_EQ(three.textLines(), 3);
    const int lineHeight = QFontMetrics(one.findChild<QLabel*>("message")->font()).lineSpacing() + 1;
    // "\r\r" makes three lines, and each extra line adds line spacing plus one pixel. So three
    // lines minus one line is two line heights.
    EXPECT_EQ(three.height() - one.height(), 2 * lineHeight);
    EXPECT_GE(one.width(), TfrmNotify::kMinWidth);
}

TEST(NotifyDialog, YesButtonSitsLeftOfNoAtTheRightEdge)
{
    TfrmNotify d(QStringLiteral("Delete?"), NotifyKind::Confirmation, 2, true);
    d.show();
    QWidget* bar = d.findChild<QWidget*>(QStringLiteral("buttonBar"));
    const QRect no = d.noButton()->geometry(), yes = d.yesButton()->geometry();
    // "No" sits 6 px in from the bar's right edge, with a 10 px gap between "Yes" and "No".
    EXPECT_EQ(bar->width() - (no.x() + no.width()), 6);
    EXPECT_EQ(no.x() - (yes.x() + yes.width()), 10);
}

// Every way of closing the dialog, and its result: only "Yes" gives true.
TEST(NotifyDialog, ResultOfEveryClosingPath)
{
    struct Case {
        const char* name;
        int buttons;
        bool stay;
        std::function<void(TfrmNotify&)> act;
        bool expected;
    };
    // Builds an action that presses the given key on the dialog.
    auto key = [](int k) { return [k](TfrmNotify& d) { QTest::keyClick(&d, Qt::Key(k)); }; };
    // Return, keypad Enter, Escape and a click on the message text all close a question with a
    // false result.
    const Case cases[] = {
        {"Yes", 2, true, [](TfrmNotify& d) { QTest::mouseClick(d.yesButton(), Qt::LeftButton); }, true},
        {"No", 2, true, [](TfrmNotify& d) { QTest::mouseClick(d.noButton(), Qt::LeftButton); }, false},
        {"Ok", 1, true, [](TfrmNotify& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); }, false},
        {"Enter on a question", 2, true, key(Qt::Key_Return), false},
        {"keypad Enter", 2, true, key(Qt::Key_Enter), false},
        {"Esc", 2, true, key(Qt::Key_Escape), false},
        {"click on the background", 2, true,
         [](TfrmNotify& d) { QTest::mouseClick(d.findChild<QLabel*>("message"), Qt::LeftButton); }, false},
    };
    for (const Case& c : cases) {
        TfrmNotify d(QStringLiteral("Are you sure?"), NotifyKind::Confirmation, c.buttons, c.stay);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        c.act(d);
        EXPECT_FALSE(d.isVisible()) << c.name;
        EXPECT_EQ(d.answeredYes(), c.expected) << c.name;
    }
}

TEST(NotifyDialog, SelfClosingTimerGivesFalse)
{
    TfrmNotify d(QStringLiteral("Saved"), NotifyKind::Information, 2, false);
    // Shortens the close timer to 20 ms. QTRY_VERIFY then polls for up to five seconds for the
    // dialog to hide.
    d.setCloseInterval(20);
    d.show();
    EXPECT_TRUE(d.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 5000);
    EXPECT_FALSE(d.answeredYes());

    TfrmNotify staying(QStringLiteral("Stays"), NotifyKind::Error, 1, true);
    EXPECT_EQ(staying.closeInterval(), 0);
}

TEST(NotifyDialog, ModalShowNotifyReturnsTheAnswer)
{
    whenModal([](QWidget* w) { QTest::mouseClick(buttonNamed(w, "Yes"), Qt::LeftButton); });
    EXPECT_TRUE(ShowNotify(QStringLiteral("Delete?"), NotifyKind::Confirmation, 2, true));
    whenModal([](QWidget* w) { QTest::mouseClick(buttonNamed(w, "No"), Qt::LeftButton); });
    EXPECT_FALSE(ShowNotify(QStringLiteral("Delete?"), NotifyKind::Confirmation, 2, true));
    // closes by itself on a shortened interval
    EXPECT_FALSE(ShowNotify(QStringLiteral("Done"), NotifyKind::Information, 0, false, 20));
}

TEST(DialogNotifierTest, AskAndMessagesGoThroughTheDialog)
{
    DialogNotifier n;
    // Both close intervals are cut to 20 ms, so self-closing calls return quickly.
    n.setCloseIntervals(20, 20);
    whenModal([](QWidget* w) { QTest::mouseClick(buttonNamed(w, "Yes"), Qt::LeftButton); });
    EXPECT_TRUE(n.ask(QStringLiteral("Are you sure you want to delete this record?")));
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(n.ask(QStringLiteral("Are you sure you want to delete this record?")));
    n.errorCloses(QStringLiteral("Invalid date sequence")); // returns through the timer
}

TEST(DialogNotifierTest, WaitNoticeIsShownUntilClosed)
{
    DialogNotifier n;
    // The wait notice is not modal and has no buttons, so the call returns at once. Its height is
    // kWaitHeight times the screen scale, rounded to the nearest pixel by adding 0.5 before
    // truncating.
    n.ShowWaitNotice(QStringLiteral("Backing up"));
    ASSERT_NE(n.waitNotice(), nullptr);
    EXPECT_TRUE(n.waitNotice()->isVisible());
    EXPECT_FALSE(n.waitNotice()->isModal());
    EXPECT_TRUE(n.waitNotice()->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(n.waitNotice()->height(), int(TfrmNotify::kWaitHeight * Style::screenScale() + 0.5));
    QTest::keyClick(n.waitNotice(), Qt::Key_Escape); // not closed by the user
    EXPECT_TRUE(n.waitNotice()->isVisible());
    n.CloseWaitNotice();
    EXPECT_EQ(n.waitNotice(), nullptr);
}

TEST(DialogNotifierTest, ReportNotices)
{
    // A report notice has an upper-case banner and no buttons, and a click on its message closes
    // it.
    TfrmQRNotify modal(QStringLiteral("Report sent"), NotifyKind::Information, 0);
    EXPECT_EQ(banner(modal), "INFORMATION");
    EXPECT_EQ(modal.closeInterval(), TfrmQRNotify::kCloseAfterMs);
    EXPECT_TRUE(modal.findChildren<QPushButton*>().isEmpty());
    modal.show();
    QTest::mouseClick(modal.findChild<QLabel*>("message"), Qt::LeftButton);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(banner(TfrmQRNotify("x", NotifyKind::Error, 0)), "ERROR");
    EXPECT_EQ(banner(TfrmQRNotify("x", NotifyKind::Confirmation, 0)), "CONFIRMATION");

    DialogNotifier n;
    n.setCloseIntervals(20, 20);
    // With 0 the call blocks until the timer closes the notice. With -1 the notice stays open
    // until CloseReportNotice.
    n.ShowReportNotice(QStringLiteral("Printed"), NotifyKind::Information, 0); // returns after the timer
    EXPECT_EQ(n.reportNotice(), nullptr);
    n.ShowReportNotice(QStringLiteral("Mailing the report"), NotifyKind::Information, -1);
    ASSERT_NE(n.reportNotice(), nullptr);
    EXPECT_TRUE(n.reportNotice()->isVisible());
    EXPECT_EQ(n.reportNotice()->height(), int(TfrmQRNotify::kHeight * Style::screenScale() + 0.5));
    QTest::keyClick(n.reportNotice(), Qt::Key_Escape);
    EXPECT_TRUE(n.reportNotice()->isVisible());
    n.CloseReportNotice();
    EXPECT_EQ(n.reportNotice(), nullptr);
}

} // namespace

namespace {
TEST(GeneralErrorTest, ErrorsBecomeTheirTextAndTheProgramGoesOn)
{
    QStringList shown;
    auto show = [&](const QString& t) { shown << t; };
    EXPECT_FALSE(
        runGuarded([] { throw DbError("value too long for type character varying(20)", "insert"); }, show));
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("disk full"); }, show));
    EXPECT_FALSE(runGuarded([] { throw 42; }, show));
    EXPECT_TRUE(runGuarded([] {}, show));
    EXPECT_EQ(shown,
              QStringList({"value too long for type character varying(20)", "disk full", "Unknown error"}));
}
} // namespace

namespace {
TEST(StyleTest, BannerColoursAndReadableSizes)
{
    // The banner and Ok button colours must also appear in the dialog's style sheets. The base
    // point size grows with screen height from a floor of 10.
    EXPECT_EQ(Style::bannerColour(NotifyKind::Error), QColor(255, 155, 155));
    EXPECT_EQ(Style::bannerColour(NotifyKind::Information), QColor(202, 230, 215));
    EXPECT_EQ(Style::bannerColour(NotifyKind::Confirmation), QColor(228, 210, 154));
    EXPECT_EQ(Style::okButtonColour(), QColor(128, 163, 116));
    TfrmNotify d(QStringLiteral("x"), NotifyKind::Error, 1, true);
    EXPECT_TRUE(d.findChild<QLabel*>("banner")->styleSheet().contains(QColor(255, 155, 155).name()));
    EXPECT_TRUE(d.okButton()->styleSheet().contains(Style::okButtonColour().name()));
    // larger screens get larger text, never smaller than 10 pt
    EXPECT_EQ(Style::basePointSize(768), 10);
    EXPECT_LT(Style::basePointSize(768), Style::basePointSize(1080));
    EXPECT_GE(Style::kTouchTarget, 40);
}
} // namespace

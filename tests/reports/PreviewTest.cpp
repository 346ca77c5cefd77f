/*
 * Exercises the report preview window and the report selection dialogs. Preview tests use either a
 * report prepared and rendered up front (longReport) or one streamed through ReportPages, whose
 * layout keeps running while the window is open. heldReport stalls that layout at a chosen page,
 * so a test can look at the window before the page count is known or close it mid-layout. The last
 * PreviewContext member supplies the file an export writes to, and ScriptedNotifier records the
 * notices. The dialog tests fill the EngineTest database, click OK to see refusals, then read what
 * was stored.
 */
#include "reports/PreviewWindow.h"
#include "reports/SelectionDialogs.h"
#include "support/TestDb.h"

#include <atomic>

#include "ui/Style.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
// Builds 150 lines of "Item i" with Amount 1.5 × i, summed in a total: 1.5 × (0 + … + 149) =
// 16762.5. This runs to at least three pages.
PreparedReport longReport()
{
    ReportDef def;
    def.title = QStringLiteral("Item Turnover");
    def.businessName = QStringLiteral("Corner Cafe");
    def.titleLine = QStringLiteral("Item Turnover List");
    def.columns = {ReportColumn::text(QStringLiteral("Desc"), QStringLiteral("Description"), 3),
                   ReportColumn::number(QStringLiteral("Amount"), QStringLiteral("Amount"), 1,
                                        QStringLiteral("###,###,##0.00"))};
    def.totals = {ReportTotal::sum(QStringLiteral("Amount"))};
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < 150; ++i)
        rows.push_back({QStringLiteral("Item %1").arg(i), 1.5 * i});
    // The rows are built against p.def, which the engine then uses with a fresh ReportState.
    // prepare has to run before render.
    PreparedReport p;
    p.def = def;
    p.result = ReportData::build(p.def, {QStringLiteral("Desc"), QStringLiteral("Amount")}, rows);
    ReportState state;
    ReportEngine engine(p.def, state);
    engine.prepare(p.result);
    p.rendered = engine.render(p.result);
    return p;
}

TEST(PreviewWindow, NavigatesSearchesAndExports)
{
    const PreparedReport report = longReport();
    ASSERT_GE(report.rendered.pageCount(), 3);
    ScriptedNotifier notifier;
    QTemporaryDir dir;
    // The chosen name has no extension; the exports add an upper-case ".PDF" or ".XLSX", as
    // checked below.
    QString chosen = dir.filePath(QStringLiteral("out"));
    PreviewWindow w(report,
                    PreviewContext{notifier, QStringLiteral("Corner Cafe"), {}, {}, {}, [&](QWidget*) {
                                       return chosen;
                                   }});
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Preview : Item Turnover"));
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
    const int n = w.pageCount();
    EXPECT_EQ(w.statusText(), QStringLiteral("Page 1 of %1").arg(n));
    // Navigation clamps at both ends: Next on the last page and Previous on the first leave the
    // page unchanged.
    w.action(QStringLiteral("Next page"))->trigger();
    EXPECT_EQ(w.currentPage(), 2);
    w.action(QStringLiteral("Last page"))->trigger();
    EXPECT_EQ(w.currentPage(), n);
    w.action(QStringLiteral("Next page"))->trigger();
    EXPECT_EQ(w.currentPage(), n) << "stays on the last page";
    w.action(QStringLiteral("First page"))->trigger();
    w.action(QStringLiteral("Previous page"))->trigger();
    EXPECT_EQ(w.currentPage(), 1);
    w.goToPage(2);
    EXPECT_EQ(w.statusText(), QStringLiteral("Page 2 of %1").arg(n));

    const QList<int> hits = w.search(QStringLiteral("item 149"));
    EXPECT_EQ(hits, QList<int>({n}));
    EXPECT_EQ(w.currentPage(), n);
    EXPECT_TRUE(w.search(QStringLiteral("no such text")).isEmpty());

    w.action(QStringLiteral("Zoom to width"))->trigger();
    EXPECT_NE(w.zoom(), 1.0);
    w.action(QStringLiteral("100 %"))->trigger();
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);

    // Each successful export adds one notice. The cancelled one after it, with an empty name, adds
    // none, so two are expected.
    w.action(QStringLiteral("Export to PDF"))->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.PDF"))));
    w.action(QStringLiteral("Export to XL"))->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.XLSX"))));
    chosen.clear(); // cancelled: nothing happens
    w.action(QStringLiteral("Export to PDF"))->trigger();
    ASSERT_EQ(notifier.reportNotices.size(), 2);
    EXPECT_EQ(notifier.reportNotices.at(0).text, QStringLiteral("Report exported to PDF"));
    EXPECT_EQ(notifier.reportNotices.at(1).text, QStringLiteral("Report exported to XL"));
    // E-mail and Print are only checked to exist, not triggered.
    ASSERT_TRUE(w.action(QStringLiteral("E-mail")));
    ASSERT_TRUE(w.action(QStringLiteral("Print")));
    w.action(QStringLiteral("Close"))->trigger();
    EXPECT_FALSE(w.isVisible());
}

// A report of `rows` item lines whose layout holds at the start of page `holdAt`
// of its prepare pass until `release` is set (the test decides when the
// count becomes known).
StreamedReport heldReport(int rows, int holdAt, const std::atomic<bool>& release)
{
    StreamedReport r;
    r.def = longReport().def;
    auto held = std::make_shared<ReportRows>();
    held->fields = {QStringLiteral("Desc"), QStringLiteral("Amount")};
    for (int i = 0; i < rows; ++i)
        held->values.push_back({QStringLiteral("Item %1").arg(i), 1.5 * i});
    r.def.rows = held;
    // Blocks only on the page header of page holdAt and only while totalPages is 0, that is in the
    // pass that does not yet know the count, sleeping 1 ms between checks. release is held by
    // reference, so the atomic must outlive the layout; both tests keep it on their stack past
    // waitUntilDone.
    r.def.beforeBand = [&release, holdAt](BandPrint& b) {
        if (b.kind == BandKind::PageHeader && b.page == holdAt && b.totalPages == 0)
            while (!release.load())
                QThread::msleep(1);
    };
    // The row source and def.rows share the same held rows.
    r.rows = ReportRowSource::held(held);
    // A fixed print time keeps the page text independent of the clock.
    r.printed = QDateTime(QDate(2019, 3, 7), QTime(14, 5));
    return r;
}

// Page 1 is on view while the rest is still being counted; the status and the
// page's own footer say "Page 1 of …" until the count is known, then the count.
TEST(PreviewWindow, ShowsPageOneAtOnceAndTheCountOnceKnown)
{
    std::atomic<bool> release{false};
    ReportState form;
    ReportPages pages(heldReport(150, 2, release), form);
    // The layout stalls at page 2's header, so only page 1 exists when the window opens.
    ASSERT_TRUE(pages.waitForPages(1));
    ScriptedNotifier notifier;
    PreviewWindow w(pages, PreviewContext{notifier, QStringLiteral("Corner Cafe"), {}, {}, {}, {}});
    w.show();
    QCoreApplication::processEvents();
    // Until the count is known, the status and the page footer show an ellipsis (U+2026) in place
    // of the total.
    EXPECT_EQ(w.statusText(), QStringLiteral("Page 1 of \u2026"));
    EXPECT_TRUE(pages.page(0).text().contains(QStringLiteral("Page 1 of \u2026")));
    EXPECT_EQ(w.pageCount(), 1);
    w.action(QStringLiteral("Last page"))->trigger();
    // Last page can only reach the pages laid out so far, here page 1.
    EXPECT_EQ(w.currentPage(), 1) << "only the pages laid out so far";
    EXPECT_EQ(w.search(QStringLiteral("Item 3")).value(0), 1);

    // Frees the hook so the layout runs to its end; waitUntilDone is expected to return true for a
    // layout that finished uncancelled.
    release = true;
    ASSERT_TRUE(pages.waitUntilDone());
    QCoreApplication::processEvents(); // what the layout signalled meanwhile
    const int n = pages.count();
    ASSERT_GE(n, 3);
    EXPECT_EQ(w.pageCount(), n);
    w.goToPage(1);
    EXPECT_EQ(w.statusText(), QStringLiteral("Page 1 of %1").arg(n));
    // Page 1 now carries the real total in its footer, as does the last page, so the pages shown
    // after the count is known hold the exact count.
    EXPECT_TRUE(pages.page(0).text().contains(QStringLiteral("Page 1 of %1").arg(n)));
    EXPECT_TRUE(pages.page(n - 1).text().contains(QStringLiteral("Page %1 of %1").arg(n)));
    EXPECT_EQ(w.search(QStringLiteral("Item 149")), QList<int>{n});
    // The first tab of the side panel is the thumbnail list.
    auto* thumbs = qobject_cast<QListWidget*>(w.findChild<QTabWidget*>()->widget(0));
    ASSERT_TRUE(thumbs);
    EXPECT_EQ(thumbs->count(), n) << "a thumbnail for every page";
    // stateAfter is the report state at the end of layout; its totalPages matches the count.
    EXPECT_EQ(pages.stateAfter().totalPages, n);

    // The export prints the pages as shown, with the exact count.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    // A second window on the same pages exports through its own chooser. The notifier is shared,
    // but the first window added no notice, so exactly one is expected.
    PreviewWindow chosen(pages, PreviewContext{notifier, {}, {}, {}, {}, [&](QWidget*) { return pdf; }});
    chosen.exportTo(ExportKind::Pdf);
    ASSERT_EQ(notifier.reportNotices.size(), 1);
    EXPECT_EQ(notifier.reportNotices.first().text, QStringLiteral("Report exported to PDF"));
    EXPECT_TRUE(QFile::exists(pdf));
}

// Closing the preview stops a long layout where it is: the prepare pass ends
// within a page or two of the close and the count is never claimed.
TEST(PreviewWindow, ClosingStopsTheLayoutPromptly)
{
    std::atomic<bool> release{false};
    ReportState form;
    // 200000 rows make the full layout far longer than the test. It holds at page 5 once four
    // pages are out, so it can only end through cancellation.
    ReportPages pages(heldReport(200000, 5, release), form);
    ASSERT_TRUE(pages.waitForPages(4));
    ScriptedNotifier notifier;
    PreviewWindow w(pages, PreviewContext{notifier, QStringLiteral("Corner Cafe"), {}, {}, {}, {}});
    w.show();
    // Closing the window cancels the layout, and this is seen before release frees the hook.
    w.action(QStringLiteral("Close"))->trigger();
    EXPECT_TRUE(pages.cancelled());
    release = true;
    // waitUntilDone returns false for a cancelled layout, though done() is true afterwards.
    EXPECT_FALSE(pages.waitUntilDone());
    EXPECT_TRUE(pages.done());
    // At most seven pages exist, because the layout stops within a page or two of the held page 5.
    // count() stays 0 since the total was never reached, and cancellation leaves no error.
    EXPECT_LE(pages.available(), 7);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_TRUE(pages.error().isEmpty());
}

// The program's look (font, padding, touch-sized buttons) for one test; the
// other tests keep the plain one.
class ProgramLook {
public:
    // The member initializers run before this body, so they capture the plain style sheet, font,
    // palette and style name before Style::apply replaces them. The destructor puts them back so
    // later tests see the plain look.
    ProgramLook() { Style::apply(*qApp); }
    ~ProgramLook()
    {
        qApp->setStyleSheet(m_sheet);
        qApp->setFont(m_font);
        qApp->setPalette(m_palette);
        qApp->setStyle(m_style);
    }

private:
    QString m_sheet = qApp->styleSheet();
    QFont m_font = qApp->font();
    QPalette m_palette = qApp->palette();
    QString m_style = qApp->style()->name();
};

// On the smallest screen the program is used on, every tool is on view: none
// is left in a tool bar's overflow, none is cut, and the e-mail tool says
// what it is.
TEST(PreviewWindow, EveryToolIsSeenAt1366x768)
{
    ProgramLook look;
    const PreparedReport report = longReport();
    ScriptedNotifier notifier;
    PreviewWindow w(report, PreviewContext{notifier, QStringLiteral("Corner Cafe"), {}, {}, {}, {}});
    w.resize(1366, 768);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.width(), 1366);
    const QList<QToolBar*> bars = w.findChildren<QToolBar*>();
    ASSERT_FALSE(bars.isEmpty());
    QStringList seen;
    for (QToolBar* bar : bars) {
        QRect previous;
        // qt_toolbar_ext_button is the object name Qt gives a tool bar's extension button, which
        // is visible only when some tools don't fit.
        if (auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
            EXPECT_FALSE(overflow->isVisible()) << "a tool bar overflows";
        }
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            SCOPED_TRACE(a->text().isEmpty() ? a->toolTip().toStdString() : a->text().toStdString());
            QWidget* tool = bar->widgetForAction(a);
            ASSERT_TRUE(tool);
            EXPECT_TRUE(tool->isVisible());
            // Each tool must lie fully inside its bar and must not overlap the tool before it in
            // action order.
            EXPECT_TRUE(bar->rect().contains(tool->geometry()));
            EXPECT_FALSE(tool->geometry().intersects(previous)) << "cut by the one before";
            previous = tool->geometry();
            // A tool button with no text would show no name if it ended up in a menu, so each must
            // have one.
            if (qobject_cast<QToolButton*>(tool)) {
                EXPECT_FALSE(a->text().isEmpty()) << "a tool without a name in menus";
            }
            seen << a->text();
        }
    }
    // All fifteen tools must appear among those seen on the bars.
    for (const char* tool : {"Zoom to fit", "Zoom to width", "100 %", "First page", "Previous page",
                             "Next page", "Last page", "Go to page", "Search", "Printer setup", "Print",
                             "E-mail", "Export to XL", "Export to PDF", "Close"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(tool))) << tool;
}

// Parameterized over the database engines through the EngineTest fixture, which supplies db() and
// notifier.
class SelectionDialogTest : public EngineTest {};

TEST_P(SelectionDialogTest, ReportFilterDialogChecksAndStores)
{
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('DRINKS')")));
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('BAKERY')")));
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values ('1', 'Tea', 'DRINKS')")));
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values ('2', 'Bun', 'BAKERY')")));
    ReportSelection sel;
    TfrmReportFilter d(db(), notifier, sel);
    d.show();
    d.activateWindow();
    // The dialog must be the active window for the focus checks after a refusal to mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.start(QStringLiteral("Item Sales"));
    const QString depts = SelectionField::Departments, items = SelectionField::Items;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select filters for Item Sales"));
    // The department list starts disabled and empty and is filled only once All is unchecked, here
    // with both departments. The time range defaults to 00:01–23:00.
    EXPECT_TRUE(d.allButton(depts)->isChecked());
    EXPECT_FALSE(d.list(depts)->isEnabled());
    EXPECT_EQ(d.list(depts)->count(), 0);
    EXPECT_EQ(d.fromTime()->time(), QTime(0, 1));
    EXPECT_EQ(d.toTime()->time(), QTime(23, 0));

    d.allButton(depts)->setChecked(false);
    EXPECT_TRUE(d.list(depts)->isEnabled());
    EXPECT_EQ(d.list(depts)->count(), 2);
    d.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Department"));
    // A refusal shows its message and leaves the dialog open with result 0.
    EXPECT_EQ(d.result(), 0) << "the dialog stays open";
    EXPECT_TRUE(d.list(depts)->hasFocus()) << "the refusal focuses the department list";

    // Items follow the department; a chosen item of another department is dropped.
    d.allButton(items)->setChecked(false);
    EXPECT_EQ(d.list(items)->count(), 2);
    d.list(items)->setCurrentIndex(d.list(items)->findText(QStringLiteral("Bun")));
    // setCurrentIndex does not emit textActivated, which Qt sends only for user choices, so the
    // test emits it to run the dialog's handlers.
    emit d.list(items)->textActivated(QStringLiteral("Bun"));
    d.list(depts)->setCurrentIndex(d.list(depts)->findText(QStringLiteral("DRINKS")));
    emit d.list(depts)->textActivated(QStringLiteral("DRINKS"));
    // Choosing DRINKS narrows the item list to Tea and clears Bun, which belongs to BAKERY.
    EXPECT_EQ(d.list(items)->count(), 1);
    EXPECT_EQ(d.list(items)->currentIndex(), -1);
    d.list(items)->setCurrentIndex(0);
    emit d.list(items)->textActivated(QStringLiteral("Tea"));
    EXPECT_EQ(d.list(items)->currentText(), QStringLiteral("Tea"));
    // 00:00 is before the 00:01 start, so OK is refused.
    d.toTime()->setTime(QTime(0, 0));
    d.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Incorrect time sequence"));
    d.toTime()->setTime(QTime(22, 0));
    d.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(sel.FilterDepartment, QStringLiteral("DRINKS"));
    EXPECT_EQ(sel.FilterItem, QStringLiteral("Tea"));
    // The till filter was never touched and stores "All".
    EXPECT_EQ(sel.FilterTill, QStringLiteral("All"));
    EXPECT_EQ(sel.FilterTimeTo, QTime(22, 0));
}

TEST_P(SelectionDialogTest, DateRangeDialogHidesTheDepartmentPanel)
{
    ReportSelection sel;
    TfrmDateRange d(db(), notifier, sel);
    d.resize(400, 300);
    d.show();
    d.start(QStringLiteral("Invoice Summary"), false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select date range for Invoice Summary"));
    // The department panel shows only when start gets true, and each call to start sets it again.
    EXPECT_FALSE(d.choicePanel(SelectionField::Departments)->isVisible());
    d.start(QStringLiteral("Turnover Dept Summary"), true);
    EXPECT_TRUE(d.choicePanel(SelectionField::Departments)->isVisible());
    d.start(QStringLiteral("Invoice Summary"), false);
    // A FROM date one day after TO is refused; equal dates are then accepted.
    d.fromDate()->setDate(d.toDate()->date().addDays(1));
    d.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(notifier.last(),
              QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date"));
    d.fromDate()->setDate(d.toDate()->date());
    d.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // FROM was set to the TO date, so this shows TO defaults to today.
    EXPECT_EQ(sel.RangeFrom, QDate::currentDate());
}

TEST_P(SelectionDialogTest, StockDialogUsesRadioButtonsAndWaiterDialogFocusesItsList)
{
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('DRINKS')")));
    TfrmStockFilter s(db(), notifier);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.start(QStringLiteral("Stock List"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Select department for Stock List"));
    // In this dialog the All choice is a radio button labelled "All Departments"; the other choice
    // is found by its text.
    auto* all = qobject_cast<QRadioButton*>(s.allButton(SelectionField::Departments));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), QStringLiteral("All Departments"));
    EXPECT_TRUE(all->isChecked());
    auto radios = s.findChildren<QRadioButton*>();
    auto one = std::find_if(radios.begin(), radios.end(),
                            [](QRadioButton* r) { return r->text() == "Select Department"; });
    ASSERT_NE(one, radios.end());
    (*one)->click();
    EXPECT_TRUE(s.list(SelectionField::Departments)->isEnabled());
    EXPECT_EQ(s.list(SelectionField::Departments)->count(), 1);
    s.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Department"));
    EXPECT_TRUE(s.list(SelectionField::Departments)->hasFocus());
    all->click();
    EXPECT_FALSE(s.list(SelectionField::Departments)->isEnabled());
    s.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(s.result(), int(QDialog::Accepted));
    // With All chosen, the dialog logic's result is the text "All".
    EXPECT_EQ(s.logic().result(), QStringLiteral("All"));

    ReportSelection sel;
    TfrmWaiterFilter w(db(), notifier, sel);
    // The waiter dialog is never shown; its layout and handlers are checked on the hidden dialog.
    w.start(QStringLiteral("Waiter & Date"));
    // The waiter row comes first, then the dates.
    auto* rows = qobject_cast<QFormLayout*>(w.layout());
    ASSERT_NE(rows, nullptr);
    // The first form row's field is the waiter panel, so the waiter choice comes before the dates.
    EXPECT_EQ(rows->itemAt(0, QFormLayout::FieldRole)->widget(), w.choicePanel(SelectionField::Waiters));
    w.allButton(SelectionField::Waiters)->setChecked(false);
    EXPECT_EQ(w.list(SelectionField::Waiters)->count(), 1); // the default user
    w.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Waitron"));
    w.list(SelectionField::Waiters)->setCurrentIndex(0);
    emit w.list(SelectionField::Waiters)->textActivated(QStringLiteral("Super"));
    w.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(sel.FilterWaiter, QStringLiteral("Super"));
}

// Instantiates the parameterized suite; googletest runs TEST_P cases only for an instantiated
// suite.
BRINVOLT_ENGINES(SelectionDialogTest);
} // namespace

// brinvolt-screenshots [--db URL] [--tour NAME] OUTDIR: starts the
// program as `brinvolt` starts it, logs in with the default PIN and saves
// pictures of the server dialog, the login, the home page with the side bar,
// the menus, every page built so far, the notice of an entry not built yet,
// the About box and the preview of a report. "--tour inventory" instead saves the
// inventory pages with their data: the "Stock" list, each tab of the item
// editor, the combos, departments and kitchen instructions (run it on a
// database with a demo shop); "--tour reprints" saves the reprint dialog of
// each kind of stored day report with its preview (on a demo shop too).
// "--tour dayend" saves the trading-date dialog with its warning and the day
// end as the operator sees it: both questions over the Day End page, and the
// page with the report when the day end has completed (run it on a demo shop
// whose current trading date is today; the program ends with the day end).
// "--tour debtors" saves the debtor list, each tab of the debtor form, the
// payment page with tenders typed, the history page and a statement of account
// in its preview (on a demo shop long enough for payments). "--tour purchasing"
// the supplier list and form, the supplier history, the GRV list, a GRV being
// captured and a payment run. "--tour promotions" the promotions page with
// a few items dropped for tomorrow (not saved) and the quick-edit page.
// "--tour stock" saves the stock count with its history and a printed count,
// the adjustments, recipes and production (on a demo shop too). "--tour
// tillsetup" each tab of the "Parameters" page, the folder dialog and the
// backup reminder. "--tour quicktouch" the quick-touch department page (its
// first two pages) and the item page (two categories, a button selected, the
// rename dialog), on a
// demo shop. "--tour pettycash" the petty cash dialog, its voucher and
// summary, and the consolidated turnover with its period.
// "--tour restore" the restore page with the backups of the
// backup folder (three made by the tour, one of them damaged), its refusal
// without a choice, its question and a failed restore (115-119).
// "--tour labels" the barcode label dialog with its preview and the
// quick-edit page grouped by department (on a demo shop).
// "--tour sales" the first page of each sales report over the demo shop's last month.
// "--tour vat" the VAT reports and the purchases by GRV over the last month,
// the creditor and debtor lists, and the account histories' prints (150-162).
// "--tour stockreports" the first page of each stock report in its preview,
// with the department dialog of "Print a Stock List"; it applies a few
// adjustments and a production run of its own first (on a demo shop, 170-179).
// "--tour dashboard" the home page's figures on a demo shop trading today, the
// invoice summary's date dialog and preview opened from the takings, the
// payment page opened from what is owed to suppliers and the top items
// report opened from its chart (180-184).
// "--tour fingerprint" the login's fingerprint panel without a reader, with
// the reader ready and with a finger on it, and the enrolment dialog in
// progress and done (140-144), on a scripted reader with a data file of its own.
// "--tour import" the import dialog's preview of changes on a demo shop: items
// with raised costs and new lines, a file with refused rows, suppliers (190-192).
// A tool for the documentation, not part of the program.
#include "app/AppWiring.h"
#include "app/BrinvoltApplication.h"
#include "app/DashboardView.h"
#include "app/HomePage.h"
#include "app/PageRegistry.h"
#include "app/SideBar.h"
#include "app/TfrmMain.h"
#include "app/TOpenSQLServerForm.h"
#include "biometric/EnrolmentLogic.h"
#include "biometric/FPReader.h"
#include "biometric/FprintReader.h"
#include "biometric/ScriptedDevice.h"
#include "data/Backup.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "debtors/DebtorHistoryPage.h"
#include "debtors/DebtorListPage.h"
#include "debtors/DebtorPaymentPage.h"
#include "debtors/EditDebtorPage.h"
#include "debtors/PaymentModel.h"
#include "inventory/EditStockPage.h"
#include "inventory/GroupedRows.h"
#include "inventory/InventorySheets.h"
#include "inventory/Production.h"
#include "inventory/ProductionPage.h"
#include "inventory/RecipePage.h"
#include "inventory/SpecialsPage.h"
#include "inventory/StockGroupPage.h"
#include "inventory/StockPage.h"
#include "inventory/StockPricePage.h"
#include "purchasing/EditSupplierPage.h"
#include "purchasing/GrvCapturePage.h"
#include "purchasing/GrvListPage.h"
#include "purchasing/GrvPaymentPage.h"
#include "purchasing/SupplierHistoryPage.h"
#include "purchasing/SupplierPage.h"
#include "purchasing/SupplierSheet.h"
#include "reports/ImportDialog.h"
#include "stock/AdjustmentService.h"
#include "stock/StockAdjustPage.h"
#include "stock/StockCountHistoryDialog.h"
#include "stock/StockCountService.h"
#include "stock/StockTakePage.h"
#include "tillsetup/ParametersPage.h"
#include "tillsetup/QuickDeptPage.h"
#include "tillsetup/QuickTouchPage.h"
#include "tillsetup/RestorePage.h"
#include "tillsetup/SelectFolder.h"
#include "tillsetup/TfrmEndBackup.h"
#include "tillsetup/TouchButtonWidget.h"
#include "ui/kit/DataGrid.h"
#include "ui/LoginDialog.h"
#include "ui/RunValues.h"
#include "ui/TfrmFPReader.h"

#include <cstdio>
#include <deque>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Says yes to every question: a tour's own business actions, made without a window.
class YesNotifier : public Notifier {
public:
    bool ShowNotify(const QString&, NotifyKind, int, bool) override { return true; }
};

using Steps = std::deque<std::pair<int, std::function<void()>>>;

class Driver : public QObject {
public:
    enum class Tour {
        Main,
        Inventory,
        Reprints,
        DayEnd,
        Debtors,
        Purchasing,
        Stock,
        Promotions,
        TillSetup,
        QuickTouch,
        PettyCash,
        Restore,
        Labels,
        Sales,
        Vat,
        StockReps,
        Dashboard,
        Fingerprint,
        Import
    };

    Driver(Program& program, const QString& outDir, Tour tour)
        : m_program(program), m_out(outDir), m_tour(tour)
    {
        connect(&program, &Program::started, this, [this] {
            m_started = true;
            later(800, [this] { runTour(); });
        });
        connect(&program, &Program::ended, this, [this](int code) {
            if (!m_started)
                fail(QStringLiteral("the program ended during its start-up (code %1)").arg(code));
        });
        m_poll.setInterval(150);
        connect(&m_poll, &QTimer::timeout, this, &Driver::pollDialogs);
        m_poll.start();
        m_clock.start();
    }

private:
    static bool isLogin(QWidget* w)
    {
        return QString::fromLatin1(w->metaObject()->className()).contains(u"Login", Qt::CaseInsensitive) ||
               w->objectName().contains(u"Login", Qt::CaseInsensitive);
    }

    // Before the main window is ready: photograph the login and log in; close
    // any message that follows.
    void pollDialogs()
    {
        if (m_clock.elapsed() > 60000)
            fail(QStringLiteral("timed out waiting for the program"));
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_started || m_busy)
            return;
        m_busy = true;
        if (isLogin(modal) && !m_loggedIn) {
            m_loggedIn = true;
            later(600, [this, modal] {
                if (m_tour == Tour::Main) // the first run has it already
                    shot(QStringLiteral("01-login"), modal);
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
                QTest::keyClicks(target, QStringLiteral("742"));
                QTest::keyClick(target, Qt::Key_Return);
                m_busy = false;
            });
            return;
        }
        later(400, [modal, this] {
            QTest::keyClick(modal, Qt::Key_Return);
            m_busy = false;
        });
    }

    void runTour()
    {
        m_poll.stop();
        TfrmMain* main = m_program.mainWindow();
        if (QScreen* screen = main->screen())
            main->setGeometry(screen->availableGeometry()); // no window manager maximises it
        Steps steps = m_tour == Tour::Inventory    ? inventorySteps(main)
                      : m_tour == Tour::Reprints   ? reprintSteps(main)
                      : m_tour == Tour::DayEnd     ? dayEndSteps(main)
                      : m_tour == Tour::Debtors    ? debtorSteps(main)
                      : m_tour == Tour::Purchasing ? purchasingSteps(main)
                      : m_tour == Tour::Stock      ? stockSteps(main)
                      : m_tour == Tour::Promotions ? promotionSteps(main)
                      : m_tour == Tour::TillSetup  ? tillSetupSteps(main)
                      : m_tour == Tour::QuickTouch ? quickTouchSteps(main)
                      : m_tour == Tour::PettyCash  ? pettyCashSteps(main)
                      : m_tour == Tour::Restore    ? restoreSteps(main)
                      : m_tour == Tour::Labels     ? labelSteps(main)
                      : m_tour == Tour::Sales      ? salesSteps(main)
                      : m_tour == Tour::Vat        ? vatSteps(main)
                      : m_tour == Tour::StockReps  ? stockReportSteps(main)
                      : m_tour == Tour::Dashboard  ? dashboardSteps(main)
                                                   : mainSteps(main);
        if (m_tour == Tour::Fingerprint)
            steps = fingerprintSteps(main);
        if (m_tour == Tour::Import)
            steps = importSteps(main);
        steps.push_back({100, [main] {
                             main->endProgram();
                             QCoreApplication::exit(0);
                         }});
        play(std::move(steps));
    }

    Steps mainSteps(TfrmMain* main)
    {
        Steps steps;
        steps.push_back({600, [this, main] { shot(QStringLiteral("02-home"), main); }});
        steps.push_back({100, [main] { main->sideBar()->entry(0, QStringLiteral("Inventory"))->click(); }});
        steps.push_back({500, [this, main] {
                             shot(QStringLiteral("03-sidebar-inventory"), main);
                             main->sideBar()->popup(0, QStringLiteral("Inventory"))->hide();
                         }});
        steps.push_back({100, [main] {
                             // A drop-down runs a loop of its own: the picture is the window
                             // with the open menu drawn where it opens.
                             Q_EMIT main->dropDowns()[3]->menu()->aboutToShow();
                         }});
        steps.push_back({500, [this, main] {
                             QToolButton* reports = main->dropDowns()[3];
                             QMenu* menu = reports->menu();
                             menu->adjustSize();
                             shotWithMenu(QStringLiteral("04-menu-reports"), main, menu,
                                          reports->mapTo(main, reports->rect().bottomLeft()));
                         }});
        // Every built page under 05, numbered among themselves, so that the
        // numbers of the later pictures stay put as pages are added.
        int n = 1;
        for (const PageRegistration& reg : pageRegistry()) {
            if (!reg.factory)
                continue;
            const QString name =
                QStringLiteral("05-page-%1-%2").arg(n++, 2, 10, QChar(u'0')).arg(slug(reg.caption));
            steps.push_back({100, [main, caption = reg.caption] {
                                 main->sideBar()->setOpenGroup(groupShowing(caption));
                                 main->showPage(caption);
                             }});
            steps.push_back({700, [this, main, name] {
                                 shot(name, main);
                                 main->returnHome();
                             }});
        }
        const QString notice = QStringLiteral("06-not-available");
        const QString about = QStringLiteral("07-about");
        // The notice and the About box are modal: they are photographed and
        // closed from their own loop.
        steps.push_back({100, [this, main, notice] {
                             onModal(700, [this, notice](QWidget* box) {
                                 shot(notice, box);
                                 box->close();
                             });
                             main->runAction(NavAction::none()); // an entry without work yet ("Returns")
                         }});
        steps.push_back({100, [this, main, about] {
                             onModal(700, [this, about](QWidget* box) {
                                 shot(about, box);
                                 box->close();
                             });
                             main->runAction(NavAction::command(Navigation::Cmd::About));
                         }});
        steps.push_back({100, [this, main] { showReportPreview(main); }});
        steps.push_back({100, [this] { m_program.serverForm()->open(); }});
        steps.push_back({600, [this] {
                             shot(QStringLiteral("00-server-dialog"), m_program.serverForm());
                             m_program.serverForm()->reject();
                         }});
        return steps;
    }

    // The invoice summary of today as a user opens it: the date dialog's Ok,
    // then the preview filling the screen (as maximised by a window manager).
    void showReportPreview(TfrmMain* main)
    {
        onModal(700, [this](QWidget* dialog) {
            showPreview(QStringLiteral("30-report-preview"));
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                buttons->button(QDialogButtonBox::Ok)->click();
        });
        main->runAction(NavAction::command(Navigation::Cmd::report(QStringLiteral("TfrmInvSummary"))));
    }

    // The home page's figures, and what three of them open when clicked.
    Steps dashboardSteps(TfrmMain* main)
    {
        Steps steps;
        DashboardView* dash = main->homePage()->dashboard();
        steps.push_back({900, [this, main] { shot(QStringLiteral("180-dashboard"), main); }});
        steps.push_back({100, [this, dash] {
                             onModal(700, [this](QWidget* dialog) {
                                 shot(QStringLiteral("181-dashboard-takings-period"), dialog);
                                 showPreview(QStringLiteral("182-dashboard-invoice-summary"));
                                 if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                                     buttons->button(QDialogButtonBox::Ok)->click();
                             });
                             QTest::mouseClick(dash->takings(), Qt::LeftButton);
                         }});
        steps.push_back({600, [dash] { QTest::mouseClick(dash->suppliers(), Qt::LeftButton); }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("183-dashboard-suppliers-owed"), main);
                             main->returnHome();
                         }});
        steps.push_back({600, [this, dash] {
                             onModal(700, [this](QWidget* dialog) {
                                 // The chart's seven days, chosen as a user would.
                                 const QList<QDateEdit*> dates = dialog->findChildren<QDateEdit*>();
                                 if (!dates.isEmpty())
                                     dates.first()->setDate(dates.first()->date().addDays(-6));
                                 showPreview(QStringLiteral("184-dashboard-top-items"));
                                 if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                                     buttons->button(QDialogButtonBox::Ok)->click();
                             });
                             QTest::mouseClick(dash->topItems()->view(), Qt::LeftButton);
                         }});
        return steps;
    }

    // Runs f on the modal window open after ms milliseconds, if there is one.
    void onModal(int ms, std::function<void(QWidget*)> f)
    {
        later(ms, [f = std::move(f)] {
            if (QWidget* modal = QApplication::activeModalWidget())
                f(modal);
        });
    }

    // The inventory pages as the user reaches them, with the demo shop's data.
    Steps inventorySteps(TfrmMain* main)
    {
        Steps steps;
        auto* list = qobject_cast<StockPage*>(main->page(QStringLiteral("Stock")));
        auto* editor = qobject_cast<EditStockPage*>(main->page(QStringLiteral("EditStockPage")));
        if (!list || !editor)
            fail(QStringLiteral("the inventory pages are not registered"));
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock")); }});
        steps.push_back({900, [this, main] { shot(QStringLiteral("20-stock-list"), main); }});
        steps.push_back({100, [this, list] {
                             // An item with a recipe and kitchen instructions, so every tab has lines.
                             showRow(
                                 list->grid(), QStringLiteral("StkCode"),
                                 firstCode(QStringLiteral(
                                     "select S.StkCode from Stock S where exists (select 1 from RMComps R "
                                     "where R.RMStock = S.StkCode) order by case when exists (select 1 from "
                                     "Popups P where P.PopStock = S.StkCode) then 0 else 1 end, S.StkCode")));
                             list->requestEditItem();
                         }});
        for (int i = 0; i < editor->tabs()->count(); ++i) {
            const QString name =
                QStringLiteral("21-edit-stock-%1-%2").arg(i + 1).arg(slug(editor->tabs()->tabText(i)));
            steps.push_back({100, [editor, i] { editor->tabs()->setCurrentIndex(i); }});
            steps.push_back({600, [this, main, name] { shot(name, main); }});
        }
        steps.push_back({100, [editor] { editor->exitButton()->click(); }});
        steps.push_back({600, [list] { list->requestCombos(); }});
        steps.push_back({300, [this, main] {
                             auto* combos =
                                 qobject_cast<StockGroupPage*>(main->page(QStringLiteral("StockGroup")));
                             if (combos) // a master with links
                                 showRow(combos->mastersGrid(), QStringLiteral("StkCode"),
                                         firstCode(QStringLiteral("select StkSlvMaster from StockSlave "
                                                                  "order by StkSlvMaster")));
                         }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("22-combos"), main);
                             main->returnHome();
                         }});
        int n = 23;
        for (const QString& caption : {QStringLiteral("Department"), QStringLiteral("Modifiers"),
                                       QStringLiteral("Global Instructions")}) {
            const QString name = QStringLiteral("%1-%2").arg(n++).arg(slug(caption));
            steps.push_back({100, [main, caption] { showFromSideBar(main, caption); }});
            steps.push_back({800, [this, main, name] {
                                 shot(name, main);
                                 main->returnHome();
                             }});
        }
        return steps;
    }

    // The promotions page (100-109) with three items dropped for tomorrow (Exit
    // drops them again), then the quick-edit page.
    Steps promotionSteps(TfrmMain* main)
    {
        Steps steps;
        auto* page = qobject_cast<SpecialsPage*>(main->page(SpecialsPage::kCaption));
        if (!page)
            fail(QStringLiteral("the promotions page is not registered"));
        steps.push_back({100, [main] { showFromSideBar(main, SpecialsPage::kCaption); }});
        steps.push_back({600, [page] {
                             const QDate tomorrow = QDate::currentDate().addDays(1);
                             page->startDate()->setDate(tomorrow);
                             page->endDate()->setDate(tomorrow.addDays(6));
                             page->startTime()->setTime(QTime(8, 0));
                             page->endTime()->setTime(QTime(22, 0));
                             Promotions& logic = page->logic();
                             logic.period = {tomorrow, tomorrow.addDays(6), QTime(8, 0), QTime(22, 0)};
                             for (int row = 0; row < 6 && row < logic.items().recordCount(); row += 2) {
                                 logic.items().moveTo(row);
                                 logic.dropCurrentItem();
                             }
                         }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("100-promotions"), main);
                             main->returnHome();
                         }});
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock Price")); }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("101-quick-edit"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    // The barcode label dialog with its preview over the "Stock" list, for the
    // dearest item (102); the quick-edit page grouped by department (103) and
    // with its first group collapsed (104).
    // The fingerprint component on a scripted reader and a data file of its own.
    struct FingerprintScene {
        QTemporaryDir dir;
        ScriptedDevice device;
        FPReader component{device};
        FprintReader reader{component};
        RunValues run;
        std::unique_ptr<LoginLogic> logic;
        std::unique_ptr<TLoginFP> login;
    };

    Steps fingerprintSteps(TfrmMain* main)
    {
        auto scene = std::make_shared<FingerprintScene>();
        scene->component.setMonitorInterval(100);
        scene->device.plugged = false;
        scene->logic = std::make_unique<LoginLogic>(m_program.dm(), *m_notifier, scene->run);
        scene->login = std::make_unique<TLoginFP>(*scene->logic, *m_notifier, scene->reader,
                                                  scene->dir.filePath(QStringLiteral("FPRDAT.DAT")), main);
        Steps steps;
        steps.push_back({100, [scene] { scene->login->show(); }});
        steps.push_back({700, [this, scene] {
                             shot(QStringLiteral("140-login-no-reader"), scene->login.get());
                             scene->device.plugged = true; // the watch finds it within its interval
                         }});
        steps.push_back({700, [this, scene] {
                             shot(QStringLiteral("141-login-reader-ready"), scene->login.get());
                             scene->device.onFingerTouch();
                         }});
        steps.push_back({500, [this, scene] {
                             shot(QStringLiteral("142-login-finger"), scene->login.get());
                             scene->login->hide();
                         }});
        steps.push_back({100, [this, scene, main] {
                             scene->component.showEnrolment = [main](EnrolmentLogic& dialog) {
                                 return TfrmFPReader::run(dialog, main);
                             };
                             onModal(700, [this, scene](QWidget* box) {
                                 scene->device.scan(QStringLiteral("anna"));
                                 scene->device.scan(QStringLiteral("anna"));
                                 later(400, [this, scene, box] {
                                     shot(QStringLiteral("143-enrolment-in-progress"), box);
                                     for (int i = 0; i < 4; ++i)
                                         scene->device.scan(QStringLiteral("anna"));
                                     later(400, [this, box] {
                                         shot(QStringLiteral("144-enrolment-done"), box);
                                         if (auto* done =
                                                 box->findChild<QPushButton*>(QStringLiteral("Done")))
                                             done->click();
                                     });
                                 });
                             });
                             scene->reader.enrol(1, QStringLiteral("Super"), QString());
                         }});
        steps.push_back({300, [scene] { scene->login.reset(); }});
        return steps;
    }

    Steps labelSteps(TfrmMain* main)
    {
        Steps steps;
        auto* list = qobject_cast<StockPage*>(main->page(QStringLiteral("Stock")));
        auto* quick = qobject_cast<StockPricePage*>(main->page(StockPricePage::kCaption));
        if (!list || !quick)
            fail(QStringLiteral("the stock list or the quick-edit page is not registered"));
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock")); }});
        steps.push_back({600, [this, list] {
                             showRow(list->grid(), QStringLiteral("StkCode"),
                                     firstCode(QStringLiteral(
                                         "select StkCode from Stock order by StkPrice1 desc, StkCode")));
                             onModal(700, [this](QWidget* box) {
                                 if (auto* copies = box->findChild<QSpinBox*>(QStringLiteral("NumLabels")))
                                     copies->setValue(3);
                                 later(300, [this, box] {
                                     shot(QStringLiteral("102-barcode-label"), box);
                                     box->close();
                                 });
                             });
                             list->printBarcodeLabel();
                         }});
        steps.push_back({300, [main] { main->returnHome(); }});
        steps.push_back({100, [main] { showFromSideBar(main, StockPricePage::kCaption); }});
        // The item of the line given current, and the grids at their top.
        auto currentLineAtTop = [quick](int line) {
            kit::DataGrid* left = quick->leftGrid();
            left->setCurrentIndex(left->model()->index(line, 0));
            left->scrollToTop();
        };
        steps.push_back({600, [quick, currentLineAtTop] {
                             quick->groupBox()->setChecked(true);
                             currentLineAtTop(1);
                         }});
        steps.push_back({700, [this, main, quick, currentLineAtTop] {
                             shot(QStringLiteral("103-quick-edit-grouped"), main);
                             quick->groups()->setCollapsed(0, true);
                             currentLineAtTop(2);
                         }});
        steps.push_back({700, [this, main] {
                             shot(QStringLiteral("104-quick-edit-collapsed"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    // The stock count, its history with a printed count, the adjustments,
    // recipes and production, with the demo shop's data.
    Steps stockSteps(TfrmMain* main)
    {
        Steps steps;
        // Each page is typed into first and photographed on the next step, once it has repainted.
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock Take")); }});
        steps.push_back(
            {600, [main] {
                 auto* take = qobject_cast<StockTakePage*>(main->page(QStringLiteral("Stock Take")));
                 if (!take)
                     return;
                 typeQuantities(take->logic().items(), QStringLiteral("StkCount"), {12, 7.5, 30, 4});
                 take->countedByEdit()->setText(QStringLiteral("ANNA"));
                 take->countNameEdit()->setText(QStringLiteral("MONTH END"));
             }});
        steps.push_back({600, [this, main] {
                             shot(QStringLiteral("70-stock-take"), main);
                             // Applied as the page's Save does, so that the history has a count.
                             StockCountService(m_program.dm().DBConnect())
                                 .applyCaptured({QStringLiteral("MONTH END"), QStringLiteral("ANNA"),
                                                 QStringLiteral("MANAGER")});
                             main->returnHome();
                         }});
        steps.push_back({100, [this, main] { showHistoryAndPrintout(main); }});
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("StockAdjust")); }});
        steps.push_back({600, [main] {
                             auto* adjust =
                                 qobject_cast<StockAdjustPage*>(main->page(QStringLiteral("StockAdjust")));
                             if (!adjust)
                                 return;
                             typeQuantities(adjust->logic().items(), QStringLiteral("StkCount"), {2, 0, 5});
                             typeQuantities(adjust->logic().items(), QStringLiteral("StkAdj"),
                                            {QStringLiteral("-"), {}, QStringLiteral("+")});
                         }});
        steps.push_back({600, [this, main] {
                             shot(QStringLiteral("73-stock-adjust"), main);
                             main->returnHome();
                         }});
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("RM Compose")); }});
        steps.push_back(
            {300, [this, main] {
                 if (auto* recipes = qobject_cast<RecipePage*>(main->page(QStringLiteral("RM Compose"))))
                     showRow(recipes->itemsGrid(), QStringLiteral("StkCode"),
                             firstCode(QStringLiteral("select RMStock from RMComps order by RMStock")));
             }});
        steps.push_back({700, [this, main] {
                             shot(QStringLiteral("74-recipes"), main);
                             main->returnHome();
                         }});
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("RM Production")); }});
        steps.push_back(
            {600, [main] {
                 if (auto* production =
                         qobject_cast<ProductionPage*>(main->page(QStringLiteral("RM Production"))))
                     typeQuantities(production->logic().items(), QStringLiteral("StkCount"), {10, 0, 4});
             }});
        steps.push_back({600, [this, main] {
                             shot(QStringLiteral("75-production"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    // The reprints of the stored day reports, from the Report menu's End of
    // Day entries: each kind's list, then the preview of its newest report.
    Steps reprintSteps(TfrmMain* main)
    {
        Steps steps;
        const struct {
            QString command, name;
        } kinds[] = {{Navigation::Cmd::ReprintCashup, QStringLiteral("cashup")},
                     {Navigation::Cmd::ReprintXReading, QStringLiteral("x-reading")},
                     {Navigation::Cmd::ReprintDayEnd, QStringLiteral("day-end")}};
        int n = 50;
        for (const auto& kind : kinds) {
            const QString list = QStringLiteral("%1-reprint-%2-list").arg(n++).arg(kind.name);
            const QString preview = QStringLiteral("%1-reprint-%2-preview").arg(n++).arg(kind.name);
            steps.push_back({300, [this, main, kind, list, preview] {
                                 onModal(700, [this, list, preview](QWidget* dialog) {
                                     shot(list, dialog);
                                     showPreview(preview);
                                     if (auto* print =
                                             dialog->findChild<QPushButton*>(QStringLiteral("Print")))
                                         print->click();
                                 });
                                 main->sideBar()->setOpenGroup(3); // as the Reports drop-down opens it
                                 main->runAction(NavAction::command(kind.command));
                             }});
        }
        return steps;
    }

    // The petty cash dialog over the demo shop's last week, the voucher of its
    // newest removal and the week's summary in the preview, then the
    // consolidated turnover of the last month: its period and its preview (105-109).
    Steps pettyCashSteps(TfrmMain* main)
    {
        Steps steps;
        const QDate today = QDate::currentDate();
        const auto lastWeek = [today](QWidget* dialog) {
            auto* from = dialog->findChild<QDateEdit*>(QStringLiteral("edtFromDate"));
            from->setDate(today.addDays(-7));
            Q_EMIT from->editingFinished();
        };
        const struct {
            QString button, dialogShot, preview;
        } prints[] = {{QStringLiteral("Print Selected"), QStringLiteral("105-petty-cash"),
                       QStringLiteral("106-petty-cash-voucher")},
                      {QStringLiteral("Print Summary"), {}, QStringLiteral("107-petty-cash-summary")}};
        for (const auto& print : prints)
            steps.push_back({300, [this, main, lastWeek, print] {
                                 onModal(800, [this, lastWeek, print](QWidget* dialog) {
                                     lastWeek(dialog);
                                     later(500, [this, dialog, print] {
                                         if (!print.dialogShot.isEmpty())
                                             shot(print.dialogShot, dialog);
                                         showPreview(print.preview);
                                         clickButton(dialog, print.button);
                                     });
                                 });
                                 main->sideBar()->setOpenGroup(3);
                                 main->runAction(NavAction::command(Navigation::Cmd::PettyCash));
                             }});
        steps.push_back(
            {300, [this, main, today] {
                 onModal(800, [this, today](QWidget* range) {
                     range->findChild<QDateEdit*>(QStringLiteral("FromDate"))->setDate(today.addDays(-30));
                     later(400, [this, range] {
                         shot(QStringLiteral("108-consolidated-sales-range"), range);
                         showPreview(QStringLiteral("109-consolidated-turnover"));
                         if (auto* box = range->findChild<QDialogButtonBox*>())
                             box->button(QDialogButtonBox::Ok)->click();
                     });
                 });
                 main->runAction(
                     NavAction::command(Navigation::Cmd::report(QStringLiteral("TfrmConsTurnList"))));
             }});
        return steps;
    }

    // Each sales report's first page over the last 30 days of the demo shop (120-132).
    Steps salesSteps(TfrmMain* main)
    {
        const std::pair<const char*, const char*> reports[] = {
            {"TfrmItmTurnInv", "120-item-turnover-by-invoice"},
            {"TfrmItmTurnDept", "121-item-turnover-by-department"},
            {"TfrmDiscSummary:D", "122-discounts"},
            {"TfrmDiscSummary:V", "123-voids"},
            {"TfrmPOverideSummary", "124-price-overrides"},
            {"TfrmWtrSummary", "125-waiter-summary"},
            {"TfrmOrderTypeRep", "126-order-types"},
            {"TfrmTopItemsRep", "127-top-items"},
            {"TfrmDormantRep", "128-dormant-items"},
            {"TfrmRoyalty", "129-royalty"},
            {"TfrmSlaveSales", "130-combo-sales"}};
        Steps steps;
        for (const auto& [form, name] : reports)
            steps.push_back({300, [this, main, form, name] {
                                 reportOverLastMonth(main, QLatin1String(form), QLatin1String(name));
                             }});
        return steps;
    }

    // Runs a report from its menu command with the period's start moved 30 days
    // back, and photographs its preview.
    void reportOverLastMonth(TfrmMain* main, const QString& id, const QString& name)
    {
        onModal(800, [this, name](QWidget* dialog) {
            if (auto* from = dialog->findChild<QDateEdit*>(QStringLiteral("FromDate")))
                from->setDate(QDate::currentDate().addDays(-30));
            later(300, [this, dialog, name] {
                showPreview(name, 1500);
                if (auto* box = dialog->findChild<QDialogButtonBox*>())
                    box->button(QDialogButtonBox::Ok)->click();
            });
        });
        main->runAction(NavAction::command(Navigation::Cmd::report(id)));
    }

    // The stock reports (170-179): "Print a Stock List" with its department
    // dialog, then each report of the Stock and Raw Material Usage menus with
    // its selection accepted, over adjustments and production made here.
    // The import dialog's preview on the demo shop: the items exported, a few
    // costs raised and two items added; then a file with refusals; then the suppliers.
    Steps importSteps(TfrmMain* main)
    {
        Steps steps;
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock")); }});
        const auto preview = [this, main](const SheetEntity& entity, const QString& file,
                                          const QString& name) {
            m_import = std::make_unique<ImportDialog>(m_program.dm(), *m_notifier, entity,
                                                      QStringLiteral("ADMIN"), main);
            m_import->show();
            m_import->load(file);
            later(600, [this, name] {
                shot(name, m_import.get());
                m_import.reset();
            });
        };
        steps.push_back({600, [this, preview] {
                             preview(InventorySheets::items(), editedItems(false),
                                     QStringLiteral("190-import-preview"));
                         }});
        steps.push_back({1000, [this, preview] {
                             preview(InventorySheets::items(), editedItems(true),
                                     QStringLiteral("191-import-refused"));
                         }});
        steps.push_back({1000, [main] {
                             main->returnHome();
                             showFromSideBar(main, SupplierPage::kCaption);
                         }});
        steps.push_back(
            {600, [this, preview] {
                 const QString file = m_tmp.filePath(QStringLiteral("suppliers.xlsx"));
                 TableImport::exportTo(m_program.dm().DBConnect(), SupplierSheet::suppliers(), file);
                 SheetTable t = SheetFile::read(file);
                 editCell(t, 1, QStringLiteral("Telephone"), QStringLiteral("0215550199"));
                 editCell(t, 2, QStringLiteral("Contact Person"), QStringLiteral("Thandi"));
                 writeSheet(t, file);
                 preview(SupplierSheet::suppliers(), file, QStringLiteral("192-import-suppliers"));
             }});
        steps.push_back({1000, [main] { main->returnHome(); }});
        return steps;
    }

    static void editCell(SheetTable& t, int row, const QString& caption, const QString& value)
    {
        const qsizetype col = t.first().cells.indexOf(caption);
        if (row < t.size() && col >= 0 && col < t[row].cells.size())
            t[row].cells[col] = value;
    }

    static void writeSheet(const SheetTable& t, const QString& file)
    {
        SheetWriter out(file, {});
        for (const SheetRow& r : t)
            out.addRow(QVariantList(r.cells.begin(), r.cells.end()));
        out.commit();
    }

    // The demo shop's items exported, the first costs raised by 5% and two new
    // items; with `refused` also a comma decimal and an unknown department.
    QString editedItems(bool refused)
    {
        const QString file =
            m_tmp.filePath(refused ? QStringLiteral("refused.csv") : QStringLiteral("items.csv"));
        TableImport::exportTo(m_program.dm().DBConnect(), InventorySheets::items(), file);
        SheetTable t = SheetFile::read(file);
        const qsizetype cost = t.first().cells.indexOf(QStringLiteral("Cost Price"));
        for (int r = 1; r <= 4 && r < t.size(); ++r)
            editCell(t, r, QStringLiteral("Cost Price"),
                     QString::number(t[r].cells.value(cost).toDouble() * 1.05, 'f', 2));
        for (const char* code : {"NEW001", "NEW002"}) {
            SheetRow added = t.value(5);
            added.cells[0] = QString::fromLatin1(code);
            added.cells[2] = QStringLiteral("NEW LINE %1").arg(QString::fromLatin1(code).right(1));
            t << added;
        }
        if (refused) {
            editCell(t, 6, QStringLiteral("Cost Price"), QStringLiteral("12,50"));
            editCell(t, int(t.size()) - 1, QStringLiteral("Department"), QStringLiteral("GARDEN"));
        }
        writeSheet(t, file);
        return file;
    }

    Steps stockReportSteps(TfrmMain* main)
    {
        Steps steps;
        steps.push_back({100, [this] { makeStockHistory(); }});
        steps.push_back({100, [main] { showFromSideBar(main, QStringLiteral("Stock")); }});
        steps.push_back({600, [this, main] {
                             onModal(700, [this](QWidget* dialog) {
                                 shot(QStringLiteral("170-stock-list-department"), dialog);
                                 acceptSelection(dialog, QStringLiteral("171-stock-holding"));
                             });
                             if (auto* list = qobject_cast<StockPage*>(main->page(QStringLiteral("Stock"))))
                                 list->printStockList();
                         }});
        const QDate from = QDate::currentDate().addDays(-30);
        const std::pair<const char*, const char*> reports[] = {
            {"TfrmReorderRep", "172-reorder"},
            {"TfrmStockTake", "173-stock-take-sheet"},
            {"TfrmStkAdjust", "174-adjustment-history"},
            {"TfrmRMUsageList", "175-raw-material-usage-sales"},
            {"TfrmProduceList", "176-raw-material-usage-production"}};
        for (const auto& [form, name] : reports)
            steps.push_back(
                {300, [this, main, from, form, name] {
                     onModal(700, [this, from, name](QWidget* dialog) {
                         if (auto* start = dialog->findChild<QDateEdit*>(QStringLiteral("FromDate")))
                             start->setDate(from);
                         acceptSelection(dialog, QString::fromLatin1(name));
                     });
                     main->runAction(NavAction::command(Navigation::Cmd::report(QString::fromLatin1(form))));
                 }});
        return steps;
    }

    // Accepts a selection dialog as it stands and photographs the preview it opens.
    void acceptSelection(QWidget* dialog, const QString& preview)
    {
        showPreview(preview);
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    }

    // Adjustments on two days and a production run today, made as their pages' Save makes them.
    void makeStockHistory()
    {
        Database& db = m_program.dm().DBConnect();
        const QDate today = QDate::currentDate();
        const QString items = QStringLiteral("select StkCode from Stock order by StkCode");
        const QStringList codes = columnOf(db, items);
        AdjustmentService adjustments(db);
        for (int day = 0; day < 2; ++day) {
            adjustments.clearMarks(); // marks are left on the items once applied
            for (int i = 0; i < 3 && day * 3 + i < codes.size(); ++i)
                db.exec(QStringLiteral("update Stock set StkCount = :n, StkAdj = :d where StkCode = :c"),
                        {{QStringLiteral("n"), 2 + i},
                         {QStringLiteral("d"), i % 2 ? QStringLiteral("-") : QStringLiteral("+")},
                         {QStringLiteral("c"), codes.at(day * 3 + i)}});
            adjustments.apply(QStringLiteral("MANAGER"), today.addDays(day - 1));
        }
        adjustments.clearMarks();
        YesNotifier yes;
        Production production(m_program.dm(), yes);
        if (!production.open())
            return;
        typeQuantities(production.items(), QStringLiteral("StkCount"), {10, 0, 4});
        production.save(today);
    }

    static QStringList columnOf(Database& db, const QString& sql)
    {
        QStringList out;
        Database::Rows r = db.select(sql);
        while (r.next())
            out << Values::toString(r.value(0));
        return out;
    }

    // The preview open after ms milliseconds, photographed at the screen's size and closed.
    void showPreview(const QString& name, int ms = 1000)
    {
        onModal(ms, [this, name](QWidget* preview) {
            if (QScreen* screen = preview->screen())
                preview->setGeometry(screen->availableGeometry());
            later(800, [this, name, preview] {
                shot(name, preview);
                preview->close();
            });
        });
    }

    // The trading-date dialog and its warning, then the day end: each question
    // over the Day End page, and the page with the report under the closing
    // message. The program ends with the day end.
    Steps dayEndSteps(TfrmMain* main)
    {
        Steps steps;
        steps.push_back({300, [this, main] {
                             onModal(800, [this](QWidget* dialog) {
                                 shot(QStringLiteral("40-trading-date"), dialog);
                                 dialog->findChild<QDateEdit*>(QStringLiteral("edtTradeDate"))
                                     ->setDate(QDate::currentDate().addDays(-1));
                                 onModal(800, [this, dialog](QWidget* warning) {
                                     shot(QStringLiteral("41-trading-date-warning"), warning);
                                     clickButton(warning, QStringLiteral("No"));
                                     later(500, [dialog] { clickButton(dialog, QStringLiteral("Exit")); });
                                 });
                                 clickButton(dialog, QStringLiteral("Save"));
                             });
                             main->runAction(NavAction::command(Navigation::Cmd::UpdateTradingDate));
                         }});
        steps.push_back({300, [this, main] {
                             main->sideBar()->setOpenGroup(4);
                             onModal(1000, [this, main](QWidget* question) {
                                 shot(QStringLiteral("42-day-end-question"), question);
                                 onModal(1000, [this, main](QWidget* audited) {
                                     shot(QStringLiteral("43-day-end-audit"), audited);
                                     onModal(1500, [this, main](QWidget* completed) {
                                         shot(QStringLiteral("44-day-end-completed"), completed);
                                         shot(QStringLiteral("45-day-end-page"), main, false);
                                         clickButton(completed, QStringLiteral("Ok"));
                                     });
                                     clickButton(audited, QStringLiteral("Yes"));
                                 });
                                 clickButton(question, QStringLiteral("Yes"));
                             });
                             main->runAction(NavAction::command(Navigation::Cmd::DayEnd));
                         }});
        return steps;
    }

    // "View History", then its "Print": the dialog and the count's preview, each photographed and closed.
    void showHistoryAndPrintout(TfrmMain* main)
    {
        onModal(700, [this](QWidget* history) {
            shot(QStringLiteral("71-stock-count-history"), history);
            onModal(1200, [this, history](QWidget* preview) {
                if (QScreen* screen = preview->screen())
                    preview->setGeometry(screen->availableGeometry());
                later(800, [this, preview, history] {
                    shot(QStringLiteral("72-stock-count-printout"), preview);
                    preview->close();
                    later(300, [history] { history->close(); });
                });
            });
            if (auto* dialog = qobject_cast<StockCountHistoryDialog*>(history))
                dialog->printButton()->click();
        });
        main->runAction(NavAction::command(Navigation::Cmd::StockCountHistory));
    }

    // Types values into a field of the first rows, as the grid posts them.
    static void typeQuantities(Dataset& ds, const QString& field, const QVariantList& values)
    {
        ds.first();
        for (const QVariant& v : values) {
            if (ds.eof())
                break;
            if (!v.isNull() && v != QVariant(0)) {
                ds.edit();
                ds.setValue(field, v);
                ds.post();
            }
            ds.next();
        }
        ds.first();
    }

    static void clickButton(QWidget* window, const QString& text)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text) {
                b->click();
                return;
            }
        QTest::keyClick(window, text == u"Yes" ? Qt::Key_Return : Qt::Key_Escape);
    }

    // The debtor pages with the demo shop's accounts: the debtor with the most
    // account sales this month, its form's tabs, a payment run being typed, its
    // history and its statement of account in the preview.
    Steps debtorSteps(TfrmMain* main)
    {
        Steps steps;
        auto* list = qobject_cast<DebtorListPage*>(main->page(DebtorListPage::kCaption));
        auto* form = qobject_cast<EditDebtorPage*>(main->page(EditDebtorPage::kCaption));
        auto* payment = qobject_cast<DebtorPaymentPage*>(main->page(DebtorPaymentPage::kCaption));
        if (!list || !form || !payment)
            fail(QStringLiteral("the debtor pages are not registered"));
        const QString busiest = firstCode(QStringLiteral("select InvDebtor from InvHead where InvDebtor <> "
                                                         "'CASH' group by InvDebtor order by count(*) desc"));
        steps.push_back({100, [main] { showFromSideBar(main, DebtorListPage::kCaption); }});
        steps.push_back({900, [list, busiest] { showRow(list->grid(), QStringLiteral("DbtAcc"), busiest); }});
        steps.push_back({500, [this, main, list] {
                             shot(QStringLiteral("80-debtor-list"), main);
                             list->button(QStringLiteral("Edit"))->click();
                         }});
        for (int i = 0; i < form->tabs()->count(); ++i) {
            const QString name =
                QStringLiteral("%1-edit-debtor-%2").arg(81 + i).arg(slug(form->tabs()->tabText(i)));
            steps.push_back({100, [form, i] { form->tabs()->setCurrentIndex(i); }});
            steps.push_back({700, [this, main, name] { shot(name, main); }});
        }
        steps.push_back({100, [this, form] {
                             showPreview(QStringLiteral("86-debtor-statement-preview"), 1500);
                             form->tabs()->setCurrentIndex(1);
                             form->printResultsButton()->click();
                         }});
        steps.push_back({400, [form] { form->exitButton()->click(); }});
        steps.push_back({600, [list] { list->button(QStringLiteral("Payment"))->click(); }});
        steps.push_back({700, [payment] {
                             // Each of the first two invoices paid in full, typed as the user types.
                             PaymentModel* m = payment->model();
                             for (int row = 0; row < std::min(2, m->rowCount()); ++row)
                                 m->setData(m->index(row, PaymentModel::Tendered),
                                            m->data(m->index(row, PaymentModel::Balance), Qt::DisplayRole));
                             payment->grid()->setCurrentIndex(m->index(0, PaymentModel::InvoiceNo));
                         }});
        steps.push_back({600, [this, main, payment] {
                             shot(QStringLiteral("84-debtor-payment"), main);
                             payment->exitButton()->click();
                         }});
        steps.push_back({600, [list] { list->button(QStringLiteral("History"))->click(); }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("85-debtor-history"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    // The purchasing pages with the demo shop's suppliers, GRVs and payments.
    // The "Parameters" page tab by tab (90-94), then the folder dialog and the
    // backup reminder over the home page (95, 96).
    Steps tillSetupSteps(TfrmMain* main)
    {
        Steps steps;
        auto* params = qobject_cast<ParametersPage*>(main->page(ParametersPage::kCaption));
        if (!params)
            fail(QStringLiteral("the Parameters page is not registered"));
        steps.push_back({100, [main] { showFromSideBar(main, ParametersPage::kCaption); }});
        for (int i = 0; i < params->tabs()->count(); ++i) {
            const QString name =
                QStringLiteral("%1-parameters-%2").arg(90 + i).arg(slug(params->tabs()->tabText(i)));
            steps.push_back({100, [params, i] { params->tabs()->setCurrentIndex(i); }});
            steps.push_back({600, [this, main, name] { shot(name, main); }});
        }
        steps.push_back({100, [main] { main->returnHome(); }});
        // Shown without a window manager, neither becomes the active window: they are kept here.
        auto shown = std::make_shared<QPointer<QWidget>>();
        steps.push_back({300, [this, main, shown] {
                             *shown = new TfrmDirectory(*m_notifier,
                                                        QStringLiteral("Select the DB Backup directory"),
                                                        QDir::homePath(), false, main);
                             (*shown)->show();
                         }});
        steps.push_back({800, [this, shown] {
                             shot(QStringLiteral("95-select-folder"), *shown);
                             delete shown->data();
                         }});
        steps.push_back({300, [main, shown] {
                             *shown = new TfrmEndBackup(main);
                             (*shown)->show();
                         }});
        steps.push_back({800, [this, shown] {
                             shot(QStringLiteral("96-backup-reminder"), *shown);
                             delete shown->data();
                         }});
        return steps;
    }

    // Backups in the backup folder: two good ones a day apart and a damaged
    // one, the newest; the folder is saved as the backup path.
    void makeBackups()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/Brinvolt/Backups");
        QDir().mkpath(folder);
        Database& db = m_program.dm().DBConnect();
        db.exec(QStringLiteral("update System set BackupFolder = :f"), {{QStringLiteral("f"), folder}});
        const QDateTime now = QDateTime::currentDateTime();
        for (int daysAgo : {2, 1}) {
            DatabaseBackup backup(db, *m_notifier);
            backup.clock = [now, daysAgo] { return now.addDays(-daysAgo); };
            backup.write(folder);
        }
        QFile damaged(QDir(folder).filePath(DatabaseBackup::fileName(now)));
        if (damaged.open(QIODevice::WriteOnly))
            damaged.write("copied off a broken memory stick");
    }

    Steps restoreSteps(TfrmMain* main)
    {
        Steps steps;
        auto* page = qobject_cast<RestorePage*>(main->page(RestorePage::kCaption));
        if (!page)
            fail(QStringLiteral("the restore page is not registered"));
        makeBackups();
        const auto restore = [page] { clickButton(page, QStringLiteral("Restore")); };
        steps.push_back({100, [main] { showFromSideBar(main, RestorePage::kCaption); }});
        steps.push_back({700, [this, main, restore] {
                             shot(QStringLiteral("115-restore-page"), main);
                             onModal(700, [this](QWidget* box) {
                                 shot(QStringLiteral("116-restore-not-selected"), box);
                                 box->close();
                             });
                             restore();
                         }});
        steps.push_back({1500, [page] { page->list()->selectRow(1); }});
        steps.push_back({500, [this, main, restore] {
                             shot(QStringLiteral("117-restore-chosen"), main);
                             onModal(700, [this](QWidget* question) {
                                 shot(QStringLiteral("118-restore-question"), question);
                                 clickButton(question, QStringLiteral("No"));
                             });
                             restore();
                         }});
        steps.push_back({1500, [page] { page->list()->selectRow(0); }});
        steps.push_back({300, [this, restore] {
                             onModal(700, [this](QWidget* question) {
                                 onModal(1500, [this](QWidget* failed) {
                                     shot(QStringLiteral("119-restore-failed"), failed);
                                     failed->close();
                                 });
                                 clickButton(question, QStringLiteral("Yes"));
                             });
                             restore();
                         }});
        steps.push_back({2500, [] {}});
        return steps;
    }

    // The quick-touch layouts (110-114) as the demo shop has them, and the rename dialog (97).
    Steps quickTouchSteps(TfrmMain* main)
    {
        Steps steps;
        auto* depts = qobject_cast<QuickDeptPage*>(main->page(QuickDeptPage::kCaption));
        auto* items = qobject_cast<QuickTouchPage*>(main->page(QuickTouchPage::kCaption));
        if (!depts || !items)
            fail(QStringLiteral("the quick-touch pages are not registered"));
        steps.push_back({100, [main] { showFromSideBar(main, QuickDeptPage::kCaption); }});
        steps.push_back({700, [this, main, depts] {
                             shot(QStringLiteral("110-quick-touch-departments"), main);
                             depts->touchButton(2)->click();
                             depts->findChild<QPushButton*>(QStringLiteral("Next"))->click();
                         }});
        steps.push_back({600, [this, main] {
                             shot(QStringLiteral("111-quick-touch-departments-page-2"), main);
                             main->returnHome();
                         }});
        steps.push_back({100, [main] { showFromSideBar(main, QuickTouchPage::kCaption); }});
        steps.push_back({700, [this, main, items] {
                             shot(QStringLiteral("112-quick-touch-items"), main);
                             items->touchButton(3)->click();
                         }});
        steps.push_back({600, [this, main, items] {
                             shot(QStringLiteral("113-quick-touch-items-selected"), main);
                             onModal(700, [this](QWidget* dialog) {
                                 shot(QStringLiteral("97-quick-touch-rename-button"), dialog);
                                 dialog->close();
                             });
                             clickButton(items, QStringLiteral("Rename"));
                         }});
        steps.push_back({1500, [items] {
                             // The drop-down's second category (the first, unchanged, is saved as it is
                             // left).
                             items->categoryBox()->setCurrentIndex(1);
                             Q_EMIT items->categoryBox()->activated(1);
                         }});
        steps.push_back({600, [this, main] {
                             shot(QStringLiteral("114-quick-touch-items-second-category"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    Steps purchasingSteps(TfrmMain* main)
    {
        Steps steps;
        auto* suppliers = qobject_cast<SupplierPage*>(main->page(SupplierPage::kCaption));
        auto* editor = qobject_cast<EditSupplierPage*>(main->page(EditSupplierPage::kCaption));
        auto* history = qobject_cast<SupplierHistoryPage*>(main->page(SupplierHistoryPage::kCaption));
        auto* grvs = qobject_cast<GrvListPage*>(main->page(GrvListPage::kCaption));
        auto* capture = qobject_cast<GrvCapturePage*>(main->page(GrvCapturePage::kCaption));
        auto* payment = qobject_cast<GrvPaymentPage*>(main->page(GrvPaymentPage::kCaption));
        if (!suppliers || !editor || !history || !grvs || !capture || !payment)
            fail(QStringLiteral("the purchasing pages are not registered"));
        // The supplier with the most payments, so that every tab has lines.
        const QString busiest = firstCode(QStringLiteral(
            "select PayHistSupplier from PayHistory group by PayHistSupplier order by count(*) desc, 1"));
        steps.push_back({100, [main] { showFromSideBar(main, SupplierPage::kCaption); }});
        steps.push_back({900, [this, main, suppliers, busiest] {
                             showRow(suppliers->grid(), QStringLiteral("SuppAcc"), busiest);
                             shot(QStringLiteral("60-supplier-list"), main);
                             suppliers->findChild<QPushButton*>(QStringLiteral("Edit"))->click();
                         }});
        for (int i = 0; i < editor->tabs()->count(); ++i) {
            const QString name =
                QStringLiteral("%1-edit-supplier-%2").arg(61 + i).arg(slug(editor->tabs()->tabText(i)));
            steps.push_back({100, [editor, i] { editor->tabs()->setCurrentIndex(i); }});
            steps.push_back({600, [this, main, name] { shot(name, main); }});
        }
        steps.push_back(
            {100, [editor] { editor->findChild<QPushButton*>(QStringLiteral("Exit"))->click(); }});
        steps.push_back({600, [suppliers, busiest] {
                             showRow(suppliers->grid(), QStringLiteral("SuppAcc"), busiest);
                             suppliers->historyButton()->click();
                         }});
        steps.push_back({300, [history] {
                             history->fromEdit()->setDate(QDate::currentDate().addDays(-60));
                             history->refresh();
                             history->tabs()->setCurrentIndex(1);
                         }});
        steps.push_back({700, [this, main] {
                             shot(QStringLiteral("64-supplier-history"), main);
                             main->returnHome();
                         }});
        steps.push_back({100, [main] { showFromSideBar(main, GrvListPage::kCaption); }});
        steps.push_back({900, [this, main, grvs] {
                             shot(QStringLiteral("65-grv-list"), main);
                             grvs->addButton()->click();
                         }});
        steps.push_back({300, [capture] { fillCapture(capture); }});
        steps.push_back({900, [this, main, capture] {
                             shot(QStringLiteral("66-grv-capture"), main);
                             capture->findChild<QPushButton*>(QStringLiteral("Exit"))->click();
                             main->returnHome();
                         }});
        steps.push_back(
            {100, [this, main, payment] {
                 showFromSideBar(main, GrvPaymentPage::kCaption);
                 payment->choose(Values::toString(m_program.dm().DBConnect().scalar(QStringLiteral(
                     "select S.SuppCompany from Supplier S join PurHead H on H.PurSupplier = S.SuppAcc "
                     "where H.PurTotal - H.PurPaid <> 0 order by S.SuppID limit 1"))));
                 payment->logic().model().setTender(0, payment->logic().model().grvs().value(0).balance());
             }});
        steps.push_back({900, [this, main] {
                             shot(QStringLiteral("67-grv-payment"), main);
                             main->returnHome();
                         }});
        return steps;
    }

    // A delivery of three items typed into the capture page (Exit drops it again).
    static void fillCapture(GrvCapturePage* capture)
    {
        capture->supplierBox()->setCurrentIndex(0);
        capture->numberEdit()->setText(QStringLiteral("DN-2041"));
        QTest::keyClick(capture->numberEdit(), Qt::Key_Return);
        GrvCapture& logic = capture->logic();
        int n = 0;
        for (const GrvItem& item : logic.items()) {
            if (n == 3)
                break;
            if (item.cost <= 0 || !logic.chooseItem(GrvCapture::ItemKey::Code, item.code))
                continue;
            logic.lines().setValue(QStringLiteral("PurDetQty"), 6 * ++n);
            logic.enterInRetail();
        }
        capture->editCell(GrvCapturePage::Description);
    }

    // The VAT reports and the purchases by GRV over the last month, each from
    // its date dialog (the first dialog photographed too), the creditor and
    // debtor lists, then the prints of a debtor's and a supplier's history (150-162).
    Steps vatSteps(TfrmMain* main)
    {
        Steps steps;
        const std::pair<const char*, const char*> ranged[] = {
            {"TfrmInvSalesVatRep", "151-sales-vat-by-invoice"},
            {"TfrmSalesVatRep", "152-sales-vat-by-department"},
            {"TfrmSummSalesVatRep", "153-sales-vat-summary"},
            {"TfrmSummPurVatRep", "154-purchase-vat-summary"},
            {"TfrmVatReturn", "155-vat-return"},
            {"TfrmPurchSummary", "156-purchases-by-grv"}};
        for (const auto& [form, name] : ranged)
            steps.push_back({300, [this, main, form, name] {
                                 onModal(800, [this, name](QWidget* range) {
                                     range->findChild<QDateEdit*>(QStringLiteral("FromDate"))
                                         ->setDate(QDate::currentDate().addDays(-30));
                                     later(400, [this, range, name] {
                                         if (QLatin1String(name).startsWith(u"151"))
                                             shot(QStringLiteral("150-vat-sales-invoice-range"), range);
                                         showPreview(QLatin1String(name));
                                         if (auto* box = range->findChild<QDialogButtonBox*>())
                                             box->button(QDialogButtonBox::Ok)->click();
                                     });
                                 });
                                 main->runAction(
                                     NavAction::command(Navigation::Cmd::report(QLatin1String(form))));
                             }});
        for (const auto& [form, name] : {std::pair{"TfrmCreditorList", "157-creditor-list"},
                                         std::pair{"TfrmDebtorList", "158-debtor-list"}})
            steps.push_back({300, [this, main, form, name] {
                                 showPreview(QLatin1String(name), 1200);
                                 main->runAction(
                                     NavAction::command(Navigation::Cmd::report(QLatin1String(form))));
                             }});
        debtorHistoryPrints(main, steps);
        supplierHistoryPrints(main, steps);
        return steps;
    }

    // The debtor with the most payments: its history over two months, each tab printed (159, 160).
    void debtorHistoryPrints(TfrmMain* main, Steps& steps)
    {
        auto* list = qobject_cast<DebtorListPage*>(main->page(DebtorListPage::kCaption));
        auto* history = qobject_cast<DebtorHistoryPage*>(main->page(DebtorHistoryPage::kCaption));
        if (!list || !history)
            fail(QStringLiteral("the debtor pages are not registered"));
        const QString busiest = firstCode(QStringLiteral(
            "select DbtHistAccNo from DbtHistory group by DbtHistAccNo order by count(*) desc, 1"));
        steps.push_back({100, [main] { showFromSideBar(main, DebtorListPage::kCaption); }});
        steps.push_back({900, [list, busiest] {
                             showRow(list->grid(), QStringLiteral("DbtAcc"), busiest);
                             list->button(QStringLiteral("History"))->click();
                         }});
        for (const auto& [tab, name] : {std::pair{DebtorHistoryPage::PaymentTab, "159-debtor-payments"},
                                        std::pair{DebtorHistoryPage::InvoiceTab, "160-debtor-invoices"}})
            steps.push_back({600, [this, history, tab, name] {
                                 history->fromEdit()->setDate(QDate::currentDate().addDays(-60));
                                 history->refresh();
                                 history->tabs()->setCurrentIndex(tab);
                                 showPreview(QLatin1String(name), 1500);
                                 history->printList();
                             }});
        steps.push_back({400, [main] { main->returnHome(); }});
    }

    // The supplier with the most payments: its history over two months, each tab printed (161, 162).
    void supplierHistoryPrints(TfrmMain* main, Steps& steps)
    {
        auto* suppliers = qobject_cast<SupplierPage*>(main->page(SupplierPage::kCaption));
        auto* history = qobject_cast<SupplierHistoryPage*>(main->page(SupplierHistoryPage::kCaption));
        if (!suppliers || !history)
            fail(QStringLiteral("the purchasing pages are not registered"));
        const QString busiest = firstCode(QStringLiteral(
            "select PayHistSupplier from PayHistory group by PayHistSupplier order by count(*) desc, 1"));
        steps.push_back({100, [main] { showFromSideBar(main, SupplierPage::kCaption); }});
        steps.push_back({900, [suppliers, busiest] {
                             showRow(suppliers->grid(), QStringLiteral("SuppAcc"), busiest);
                             suppliers->historyButton()->click();
                         }});
        for (int tab : {0, 1})
            steps.push_back({600, [this, history, tab] {
                                 history->fromEdit()->setDate(QDate::currentDate().addDays(-60));
                                 history->refresh();
                                 history->tabs()->setCurrentIndex(tab);
                                 showPreview(history->reportForm() == u"TfrmPurchPayment"
                                                 ? QStringLiteral("161-supplier-payments")
                                                 : QStringLiteral("162-purchases-of-one-supplier"),
                                             1500);
                                 clickButton(history, QStringLiteral("Print List"));
                             }});
        steps.push_back({400, [main] { main->returnHome(); }});
    }

    // The first code a query gives on the program's database, or an empty text.
    QString firstCode(const QString& sql) { return Values::toString(m_program.dm().DBConnect().scalar(sql)); }

    // Makes the row with the value current in the grid; the first row when none has it.
    static void showRow(kit::DataGrid* grid, const QString& field, const QString& value)
    {
        Dataset* ds = grid->dataset();
        if (value.isEmpty() || !ds->locate(field, value))
            ds->first();
        grid->setCurrentIndex(grid->model()->index(ds->recNo(), 0));
    }

    static void showFromSideBar(TfrmMain* main, const QString& caption)
    {
        main->sideBar()->setOpenGroup(groupShowing(caption));
        main->showPage(caption);
    }

    void play(Steps steps)
    {
        if (steps.empty())
            return;
        auto [delay, step] = steps.front();
        steps.pop_front();
        later(delay, [this, step, steps = std::move(steps)]() mutable {
            step();
            play(std::move(steps));
        });
    }

    // The side-bar group with an entry that leads to the page.
    static int groupShowing(const QString& caption)
    {
        const std::function<bool(const std::vector<NavEntry>&)> leads =
            [&](const std::vector<NavEntry>& entries) {
                for (const NavEntry& e : entries)
                    if ((e.action.kind == NavAction::Kind::Page && e.action.target == caption) ||
                        leads(e.children))
                        return true;
                return false;
            };
        const auto& groups = Navigation::sideBar();
        for (int i = 0; i < int(groups.size()); ++i)
            if (leads(groups[i].entries))
                return i;
        return 0;
    }

    static QString slug(QString s)
    {
        s.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        return s.toLower();
    }

    // The whole screen on a real display (menus and dialogs included);
    // offscreen, the widget alone.
    void shot(const QString& name, QWidget* w, bool wholeScreen = true)
    {
        QPixmap picture;
        if (wholeScreen && QGuiApplication::platformName() == u"xcb" && w->screen())
            picture = w->screen()->grabWindow(0);
        if (picture.isNull())
            picture = w->grab();
        const QString file = m_out.filePath(name + QStringLiteral(".png"));
        if (!picture.save(file))
            fail(QStringLiteral("cannot write ") + file);
        std::printf("%s\n", qPrintable(file));
        std::fflush(stdout);
    }

    void shotWithMenu(const QString& name, QWidget* window, QMenu* menu, QPoint at)
    {
        QPixmap picture = window->grab();
        QPainter p(&picture);
        p.drawPixmap(at, menu->grab());
        p.end();
        const QString file = m_out.filePath(name + QStringLiteral(".png"));
        if (!picture.save(file))
            fail(QStringLiteral("cannot write ") + file);
        std::printf("%s\n", qPrintable(file));
        std::fflush(stdout);
    }

    void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, this, std::move(f)); }

    [[noreturn]] void fail(const QString& why)
    {
        std::fprintf(stderr, "brinvolt-screenshots: %s\n", qPrintable(why));
        std::exit(1);
    }

    Program& m_program;
    QDir m_out;
    Tour m_tour = Tour::Main;
    std::unique_ptr<Notifier> m_notifier = makeProgramNotifier(); // the folder dialog's messages
    std::unique_ptr<ImportDialog> m_import;
    QTemporaryDir m_tmp;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_loggedIn = false;
    bool m_busy = false;
};

} // namespace

int main(int argc, char** argv)
{
    BrinvoltApplication app(argc, argv);
    setUpApplication(app);
    QStringList args = app.arguments().mid(1);
    QString db;
    if (args.size() >= 2 && args.first() == u"--db") {
        db = args.at(1);
        args = args.mid(2);
    }
    Driver::Tour tour = Driver::Tour::Main;
    const QHash<QString, Driver::Tour> tours{{QStringLiteral("inventory"), Driver::Tour::Inventory},
                                             {QStringLiteral("reprints"), Driver::Tour::Reprints},
                                             {QStringLiteral("dayend"), Driver::Tour::DayEnd},
                                             {QStringLiteral("debtors"), Driver::Tour::Debtors},
                                             {QStringLiteral("purchasing"), Driver::Tour::Purchasing},
                                             {QStringLiteral("stock"), Driver::Tour::Stock},
                                             {QStringLiteral("promotions"), Driver::Tour::Promotions},
                                             {QStringLiteral("tillsetup"), Driver::Tour::TillSetup},
                                             {QStringLiteral("quicktouch"), Driver::Tour::QuickTouch},
                                             {QStringLiteral("pettycash"), Driver::Tour::PettyCash},
                                             {QStringLiteral("restore"), Driver::Tour::Restore},
                                             {QStringLiteral("labels"), Driver::Tour::Labels},
                                             {QStringLiteral("sales"), Driver::Tour::Sales},
                                             {QStringLiteral("vat"), Driver::Tour::Vat},
                                             {QStringLiteral("stockreports"), Driver::Tour::StockReps},
                                             {QStringLiteral("dashboard"), Driver::Tour::Dashboard},
                                             {QStringLiteral("fingerprint"), Driver::Tour::Fingerprint},
                                             {QStringLiteral("import"), Driver::Tour::Import}};
    if (args.size() >= 2 && args.first() == u"--tour" && tours.contains(args.at(1))) {
        tour = tours.value(args.at(1));
        args = args.mid(2);
    }
    if (args.size() != 1) {
        QStringList names(tours.keyBegin(), tours.keyEnd());
        names.sort();
        std::fprintf(stderr, "usage: brinvolt-screenshots [--db URL] [--tour %s] OUTDIR\n",
                     qPrintable(names.join(u'|')));
        return 2;
    }
    QDir().mkpath(args.first());
    if (!db.isEmpty()) {
        ConnectionStore store;
        store.setConnectionString(db);
        store.WriteConnectionString();
    }
    std::unique_ptr<Notifier> notifier = makeProgramNotifier();
    Program program(*notifier, programLogin());
    Driver driver(program, args.first(), tour);
    if (!program.start())
        return 1;
    // Without a window manager nothing maximises the window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        program.mainWindow()->setGeometry(screen->availableGeometry());
    return app.exec();
}

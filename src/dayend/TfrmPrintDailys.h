#pragma once

#include "dayend/PrintDailys.h"

#include <functional>
#include <QDialog>

struct PageContext;
class QGroupBox;
class QPushButton;
namespace kit {
class DataGrid;
}

// The reprint dialog: the stored cash-ups, X-reports or day-end reports in a
// list under the type's caption, "Print" and "Cancel". "Print" runs the
// report of the current row (prepare, page count, preview over the dialog)
// and closes the dialog; with no row chosen it says so and stays open.
class TfrmPrintDailys : public QDialog {
    Q_OBJECT
public:
    // Runs a report as the program does; tests record it instead.
    using ReportRunner = std::function<void(ReportDef)>;

    TfrmPrintDailys(PageContext& ctx, QWidget* parent = nullptr);

    PrintDailys& logic() { return m_logic; }
    // Fills the dialog for the type without showing it.
    void start(const QString& type);
    // start(), then shows the dialog modally.
    void run(const QString& type);
    void setReportRunner(ReportRunner runner) { m_runner = std::move(runner); }

    kit::DataGrid* grid() const { return m_grid; }
    QGroupBox* group() const { return m_group; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* cancelButton() const { return m_cancel; }

    void printClicked();  // YesBtnClick
    void cancelClicked(); // NoBtnClick

private:
    PageContext& m_ctx;
    PrintDailys m_logic;
    ReportRunner m_runner;
    QGroupBox* m_group = nullptr;
    kit::DataGrid* m_grid = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
};

// CashupRprClick ("C"), ZReportRprClick ("X"), ReprintDayEnd1Click ("D"):
// the reprint dialog for the stored reports of that type.
void ReprintDailyReports(PageContext& ctx, QWidget* parent, const QString& type);

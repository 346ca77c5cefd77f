#pragma once

#include "dayend/PettyCash.h"

#include <functional>
#include <QDialog>

struct PageContext;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
namespace kit {
class DataGrid;
}

// The petty cash dialog: the period and reason, the list of the cash removals
// of that choice, "Print Selected" (the voucher of the current row), "Print
// Summary" and "Cancel". Each print closes the dialog and previews its report;
// with nothing to print it says so and stays open.
class TfrmPettyCash : public QDialog {
    Q_OBJECT
public:
    // Runs a report as the program does; tests record it instead.
    using ReportRunner = std::function<void(ReportDef)>;

    TfrmPettyCash(PageContext& ctx, QWidget* parent = nullptr);

    PettyCash& logic() { return m_logic; }
    // Fills the dialog as it is shown (today, "All") without showing it.
    void start(const QDate& today = QDate::currentDate());
    // start(), then shows the dialog modally.
    void run();
    void setReportRunner(ReportRunner runner) { m_runner = std::move(runner); }

    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QComboBox* reasonBox() const { return m_reason; }
    kit::DataGrid* grid() const { return m_grid; }
    QGroupBox* group() const { return m_group; }
    QPushButton* printSelectedButton() const { return m_printSelected; }
    QPushButton* printSummaryButton() const { return m_printSummary; }
    QPushButton* cancelButton() const { return m_cancel; }

    // A date or the reason chosen: the list of the dialog's choice.
    void choiceMade();
    void printSelectedClicked();
    void printSummaryClicked();
    void cancelClicked();

private:
    QWidget* buildChoices();
    void print(std::optional<ReportDef> def);

    PageContext& m_ctx;
    PettyCash m_logic;
    ReportRunner m_runner;
    QGroupBox* m_group = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_reason = nullptr;
    kit::DataGrid* m_grid = nullptr;
    QPushButton* m_printSelected = nullptr;
    QPushButton* m_printSummary = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Payouts1Click: the petty cash dialog.
void ShowPettyCash(PageContext& ctx, QWidget* parent);
// Consolidated1Click: the period ("Consolidated Sales"), then the consolidated turnover.
void RunConsolidatedTurnover(PageContext& ctx, QWidget* parent);

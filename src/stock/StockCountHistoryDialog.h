#pragma once

#include "stock/StockCountHistory.h"

#include <QDialog>

class QPushButton;
struct PageContext;
namespace kit {
class DataGrid;
}

// "Stock Count History" ("View History"): the applied counts above, the
// chosen count's lines below, and "Print" for the chosen count.
class StockCountHistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit StockCountHistoryDialog(PageContext& ctx, QWidget* parent = nullptr);

    // Lists the counts, chooses the first and shows the dialog modally.
    int run();
    // Prints the chosen count (nothing when there is none).
    void print();

    StockCountHistory& logic() { return m_logic; }
    kit::DataGrid* headGrid() const { return m_heads; }
    kit::DataGrid* lineGrid() const { return m_lines; }
    QPushButton* printButton() const { return m_print; }

private:
    PageContext& m_ctx;
    StockCountHistory m_logic;
    kit::DataGrid* m_heads = nullptr;
    kit::DataGrid* m_lines = nullptr;
    QPushButton *m_print = nullptr, *m_close = nullptr;
};

// The "View History" command.
void showStockCountHistory(PageContext& ctx, QWidget* parent);

#pragma once

#include "dayend/TradingDate.h"

#include <QDialog>

class QDateEdit;
struct PageContext;

// "Update Trading Date": the trading date in a date editor, "Save" and "Exit".
class TfrmTradDate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTradDate(PageContext& context, QWidget* parent = nullptr);

    // Shows System.TradeDate and waits; Accepted when a date was saved.
    int run();
    QDateEdit* edtTradeDate() const { return m_date; }

private:
    void saveClick();

    PageContext& m_ctx;
    TradingDate m_logic;
    QDateEdit* m_date;
};

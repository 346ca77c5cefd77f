#pragma once

#include "stock/ItemGridPage.h"
#include "stock/StockTake.h"

class QLabel;
class QLineEdit;

// The "Stock Take" page ("Capture New"): who counted, the count's name and
// the item list with its "Count" column.
class StockTakePage : public ItemGridPage {
    Q_OBJECT
public:
    explicit StockTakePage(PageContext& ctx, QWidget* parent = nullptr);

    StockTake& logic() { return m_logic; }
    QLineEdit* countedByEdit() const { return m_countedBy; }
    QLineEdit* countNameEdit() const { return m_name; }
    QLabel* capturedByLabel() const { return m_capturedBy; }

protected:
    bool openItems() override;
    bool saveItems() override;
    void closeItems() override { m_logic.close(); }

private:
    QWidget* buildFields();

    PageContext& m_ctx;
    StockTake m_logic;
    QLabel* m_capturedBy = nullptr;
    QLineEdit *m_countedBy = nullptr, *m_name = nullptr;
};

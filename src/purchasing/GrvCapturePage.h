#pragma once

#include "purchasing/GrvCapture.h"
#include "ui/Page.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace kit {
class DataGrid;
}

// "NewSuppInv": a new GRV's header and its lines.
class GrvCapturePage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("NewSuppInv");
    static inline const QString kNew = QStringLiteral("new");
    // The grid's columns.
    enum Column { Description, Code, Barcode, Vat, Qty, Cost, Retail, Total };

    explicit GrvCapturePage(PageContext& ctx, QWidget* parent = nullptr);

    // btnNewSuppInvClick, as the GRV list asks.
    bool openFor(const PageRequest& request) override;
    void leave() override;

    GrvCapture& logic() { return m_logic; }
    kit::DataGrid* grid() const { return m_grid; }
    QLineEdit* numberEdit() const { return m_number; }
    QComboBox* supplierBox() const { return m_supplier; }
    QLabel* totalQtyLabel() const { return m_totalQty; }
    QLabel* totalLabel() const { return m_total; }
    // Puts the cursor in a column of the current line and opens its editor.
    void editCell(Column column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* buildHeader();
    void buildGrid();
    void itemChosen(GrvCapture::ItemKey key, const QString& value);
    void numberLeft();
    void updateTotals();
    void saveClicked();
    void backToList();

    PageContext& m_ctx;
    GrvCapture m_logic;
    QDateEdit* m_date;
    QLineEdit* m_number;
    QComboBox* m_supplier;
    QCheckBox *m_updateRetail, *m_autoTender;
    kit::DataGrid* m_grid;
    QLabel *m_totalQty, *m_total;
};

#pragma once

#include "purchasing/Suppliers.h"
#include "ui/kit/RightsButtons.h"
#include "ui/Page.h"

class QPushButton;
namespace kit {
class DataGrid;
}

// The "Supplier" page: the creditors with their buttons.
class SupplierPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Supplier");

    explicit SupplierPage(PageContext& ctx, QWidget* parent = nullptr);

    // CreditoInfoClick: opens the list, sets the buttons by rights.
    void enter() override;
    void leave() override;
    void setButtonsByRights();

    SupplierList& logic() { return m_list; }
    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* historyButton() const { return m_history; }

private:
    void printList();

    PageContext& m_ctx;
    SupplierList& m_list;
    kit::DataGrid* m_grid;
    QPushButton *m_add, *m_edit, *m_delete, *m_print, *m_history, *m_exit;
    kit::RightsButtons m_rights;
};

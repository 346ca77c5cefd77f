#pragma once

#include "purchasing/GrvList.h"
#include "ui/Page.h"

class QPushButton;
namespace kit {
class DataGrid;
}

// "SuppInvList": the saved GRVs; several can be chosen and printed.
class GrvListPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("SuppInvList");

    explicit GrvListPage(PageContext& ctx, QWidget* parent = nullptr);

    // NewSuppInvoiceClick.
    void enter() override;
    void leave() override;
    // SuppInvPrintClick: the chosen GRVs, one per page.
    void printChosen();
    QStringList chosenNumbers() const;

    GrvList& logic() { return m_list; }
    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* printButton() const { return m_print; }

private:
    PageContext& m_ctx;
    GrvList m_list;
    kit::DataGrid* m_grid;
    QPushButton *m_add, *m_print, *m_exit;
};

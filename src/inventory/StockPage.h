#pragma once

#include "inventory/StockList.h"
#include "ui/kit/RightsButtons.h"
#include "ui/Page.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfrmNumLabels;
namespace kit {
class DataGrid;
class SearchTimer;
} // namespace kit

// The "Stock" page: the item list with its search, filter and buttons.
class StockPage : public Page {
    Q_OBJECT
public:
    explicit StockPage(PageContext& ctx, QWidget* parent = nullptr);

    // StockPageShow: runs the search, sets the buttons by rights.
    void enter() override;
    void leave() override;
    // Back from the item editor: the list is read again and stays on the
    // item edited (the request's value, its key), wherever it is in the list.
    bool openFor(const PageRequest& request) override;
    // MngStockInfoClick: print-section names and price-mode captions.
    void configure();
    // StockTimer: the search the timer runs when it fires.
    // Typed::Yes: after a keystroke (see StockList::searchAsTyped).
    enum class Typed { No, Yes };
    void runSearch(Typed typed = Typed::No);
    void setButtonsByRights();

    StockList& logic() { return m_list; }
    kit::DataGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    kit::SearchTimer* searchTimer() const { return m_timer; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QToolButton* printButton() const { return m_print; }
    QRadioButton* filterButton(StockFilter f) const;

    // "Add new", "Edit" (or a double click) and "Combos": the pages they ask for.
    void requestNewItem();
    void requestEditItem();
    void requestCombos();

    // MenuItem7Click: the label dialog for the current item, or null after
    // saying that no label printer is set up.
    std::unique_ptr<TfrmNumLabels> barcodeLabelDialog();
    void printBarcodeLabel();
    // "Print a Stock List": the stock holding list, for the department chosen in its dialog.
    void printStockList();

Q_SIGNALS:
    void printListRequested();
    void barcodeLabelRequested();

private:
    QWidget* buildFilter();
    QWidget* buildButtons();
    void setColumns();
    void deleteClicked();

    PageContext& m_ctx;
    ItemQueries& m_items;
    StockList m_list;
    kit::DataGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    kit::SearchTimer* m_timer = nullptr;
    QList<QRadioButton*> m_filters;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_combos = nullptr,
                *m_exit = nullptr;
    QToolButton *m_recipe = nullptr, *m_print = nullptr;
    kit::RightsButtons m_rights;
    QStringList m_sections;
};

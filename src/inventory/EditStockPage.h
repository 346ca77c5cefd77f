#pragma once

#include "inventory/StockEditor.h"
#include "ui/Page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
namespace kit {
class DataGrid;
class FieldBinder;
} // namespace kit

// The item editor "EditStockPage": the item's fields on the tabs "Stock Item"
// and "Price && Levels", its kitchen-instruction links and its recipe (read-only).
class EditStockPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("EditStockPage");
    // What the "Stock" page asks the editor for.
    static inline const QString kNew = QStringLiteral("new");
    static inline const QString kEdit = QStringLiteral("edit");

    explicit EditStockPage(PageContext& ctx, QWidget* parent = nullptr);

    // StockNewClick and StockEditClick on the item list's current row; false when
    // refused (the list stays shown).
    bool startNew();
    bool startEdit();
    // Asked for by the "Stock" page: kNew or kEdit.
    bool openFor(const PageRequest& request) override;
    // Left by the main window without Exit: what was not saved is dropped.
    void leave() override;

    StockEditor& logic() { return m_editor; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* descriptionEdit() const { return m_desc; }
    QComboBox* departmentBox() const { return m_dept; }
    QComboBox* modeBox() const { return m_mode; }
    QLineEdit* costEdit() const { return m_cost; }
    QLineEdit* levelEdit() const { return m_level; }
    QLineEdit* lowLevelEdit() const { return m_lowLevel; }
    QLineEdit* priceEdit() const { return m_price; }
    QLineEdit* matrixPriceEdit() const { return m_matrixPrice[0]; }
    QWidget* singlePriceLayout() const { return m_single; }
    QWidget* matrixPriceLayout() const { return m_matrix; }
    QCheckBox* printSectionBox(int i) const { return m_sections.value(i); }
    kit::DataGrid* availableGroups() const { return m_available; }
    kit::DataGrid* selectedGroups() const { return m_selected; }
    kit::DataGrid* recipeGrid() const { return m_recipe; }
    QLabel* recipeTotal() const { return m_recipeTotal; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }

private:
    // The editor is left for the "Stock" page (Save of an edited item, Exit).
    void backToList();
    QWidget* buildItemTab();
    QWidget* buildPriceTab();
    QWidget* buildMatrix();
    QWidget* buildInstructionsTab();
    QWidget* buildRecipeTab();
    QLineEdit* lineEdit(const QString& field, int maxLength, int decimals = -1);
    void fillEditor(bool adding);
    void showPriceLayout(bool matrix);
    void updateMatrixFrom();
    void saveClicked();
    void exitClicked();
    void applyFocus();

    PageContext& m_ctx;
    ItemQueries& m_items;
    StockEditor m_editor;
    kit::FieldBinder* m_binder;
    QTabWidget* m_tabs = nullptr;
    QLineEdit *m_code = nullptr, *m_barcode = nullptr, *m_desc = nullptr, *m_lpDate = nullptr,
              *m_binLoc = nullptr;
    QComboBox *m_dept = nullptr, *m_mode = nullptr;
    QList<QCheckBox*> m_sections;
    QLineEdit *m_cost = nullptr, *m_level = nullptr, *m_lowLevel = nullptr, *m_price = nullptr,
              *m_promoPrice = nullptr;
    QWidget *m_single = nullptr, *m_matrix = nullptr;
    QLineEdit* m_matrixPrice[3] = {};
    QLineEdit* m_from[3] = {};
    QLineEdit* m_to[3] = {};
    kit::DataGrid *m_available = nullptr, *m_selected = nullptr, *m_recipe = nullptr;
    QLabel* m_recipeTotal = nullptr;
    QPushButton *m_save = nullptr, *m_exit = nullptr;
    QVariant m_editedKey; // the item edited, for the list to stay on; null while adding
};

#pragma once

#include "ui/kit/RightsButtons.h"
#include "ui/Page.h"

class DebtorList;
class QPushButton;
namespace kit {
class DataGrid;
} // namespace kit

// The "Debtors" page: the list of debtors with their buttons.
class DebtorListPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Debtors");

    explicit DebtorListPage(PageContext& ctx, QWidget* parent = nullptr);

    // mnuDebtorNfoClick: the list, the buttons by rights.
    void enter() override;
    void leave() override;
    void setButtonsByRights();

    DebtorList& list() { return m_list; }
    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* button(const QString& caption) const;

private:
    QLayout* buildButtons();
    void requestEdit();
    void requestForCurrent(const QString& page);
    void deleteClicked();
    void printClicked();

    PageContext& m_ctx;
    DebtorList& m_list;
    kit::DataGrid* m_grid = nullptr;
    QList<QPushButton*> m_buttons;
    kit::RightsButtons m_rights;
};

#pragma once

#include "inventory/Promotions.h"
#include "ui/Page.h"

class QDateTimeEdit;
class QPushButton;
class QTimeEdit;
namespace kit {
class DataGrid;
} // namespace kit

// The "Specials" page (promotions): the item list on the left is dragged onto
// the promotion list with the period of the date and time fields below it.
class SpecialsPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Specials");

    explicit SpecialsPage(PageContext& ctx, QWidget* parent = nullptr);

    // SpecialsSetupClick: refused with no items.
    bool tryEnter() override;
    void leave() override;

    Promotions& logic() { return m_logic; }
    kit::DataGrid* itemsGrid() const { return m_items; }
    kit::DataGrid* specialsGrid() const { return m_specials; }
    QDateTimeEdit* startDate() const { return m_startDate; }
    QDateTimeEdit* endDate() const { return m_endDate; }
    QTimeEdit* startTime() const { return m_startTime; }
    QTimeEdit* endTime() const { return m_endTime; }

private:
    void showPriceColumns();
    void dropItem(); // grdSpecialsDragDrop
    QLayout* periodFields();
    QLayout* buttons();

    PageContext& m_ctx;
    Promotions m_logic;
    kit::DataGrid *m_items, *m_specials;
    QDateTimeEdit *m_startDate, *m_endDate;
    QTimeEdit *m_startTime, *m_endTime;
};

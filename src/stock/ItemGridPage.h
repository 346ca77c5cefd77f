#pragma once

#include "data/DatasetModel.h"
#include "ui/Page.h"

class QPushButton;
class QVBoxLayout;
namespace kit {
class DataGrid;
}

// The frame of the count and adjustment pages: the heading, the item list
// by department with the columns the user types into, "Save" and "Exit".
// What is typed is written to Stock row by row; leaving the page writes the
// cell still open, so nothing typed is lost.
class ItemGridPage : public Page {
    Q_OBJECT
public:
    bool tryEnter() override;
    void leave() override;

    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }

protected:
    ItemGridPage(const QString& caption, const QString& title, const QString& subTitle, QWidget* parent);
    // The grid over the page's items: the shared item columns, then the page's own.
    void showItems(Dataset& items, const QList<DatasetModel::Column>& typed);
    // Between the heading and the grid.
    void addAboveGrid(QWidget* w);

    // The page's logic: open (false when refused), save (true when applied), close.
    virtual bool openItems() = 0;
    virtual bool saveItems() = 0;
    virtual void closeItems() = 0;

private:
    Dataset* m_items = nullptr;
    kit::DataGrid* m_grid;
    QPushButton *m_save, *m_exit;
    QVBoxLayout* m_layout;
};

/*
 * Connects a view's selection model and a Dataset in both directions; each side changes the other
 * only when the rows differ, which stops the two signals from bouncing back and forth endlessly.
 */
#include "ui/GridBinding.h"

#include "data/Dataset.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace {
void selectRow(QAbstractItemView* view, int row)
{
    if (!view->model() || !view->selectionModel())
        return;
    const QModelIndex current = view->selectionModel()->currentIndex();
    // A row outside the model, such as -1 for an empty dataset, leaves no current row.
    if (row < 0 || row >= view->model()->rowCount()) {
        view->selectionModel()->clearCurrentIndex();
        return;
    }
    // Returning here avoids emitting currentRowChanged again, which would call back into the
    // dataset.
    if (current.isValid() && current.row() == row)
        return;
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
} // namespace

void bindCurrentRow(QAbstractItemView* view, Dataset* ds)
{
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, ds,
                     [ds](const QModelIndex& current) {
                         // A click is ignored while the dataset is closed or a record is being
                         // edited, so an edit is never abandoned by moving away.
                         if (current.isValid() && ds->isOpen() && current.row() != ds->recNo() &&
                             !ds->isEditing())
                             ds->moveTo(current.row());
                     });
    QObject::connect(ds, &Dataset::currentChanged, view, [view](int row) { selectRow(view, row); });
    QObject::connect(ds, &Dataset::reset, view, [view, ds] { selectRow(view, ds->recNo()); });
}

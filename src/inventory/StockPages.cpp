/*
 * Connects the signals of the item list, the item editor and the combos page, switching the main
 * window's page through show.
 */
#include "inventory/StockPages.h"

#include "inventory/EditStockPage.h"
#include "inventory/StockGroupPage.h"
#include "inventory/StockPage.h"

void connectStockPages(StockPage& list, EditStockPage& editor, StockGroupPage& combos,
                       const std::function<void(Page*)>& show)
{
    // Showing the list clears the editor's failed-save state and reloads the list.
    auto backToList = [&list, &editor, show] {
        editor.logic().clearSaveFailed();
        show(&list);
        list.enter();
    };
    QObject::connect(&list, &StockPage::newItemRequested, &editor, [&editor, show] {
        // The editor is shown only when startNew accepts; startEdit below works the same way.
        if (editor.startNew())
            show(&editor);
    });
    QObject::connect(&list, &StockPage::editItemRequested, &editor, [&editor, show] {
        if (editor.startEdit())
            show(&editor);
    });
    QObject::connect(&editor, &EditStockPage::listRequested, &list, backToList);
    QObject::connect(&list, &StockPage::combosRequested, &combos, [&list, &combos, show] {
        // The list is closed before the combos page opens with its own lists, marked as coming
        // from the stock list.
        list.leave();
        if (combos.open(true))
            show(&combos);
    });
    QObject::connect(&combos, &StockGroupPage::stockListRequested, &list, backToList);
}

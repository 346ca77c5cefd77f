#pragma once

#include <functional>

class Page;
class StockPage;
class EditStockPage;
class StockGroupPage;

// Wires the item list, the item editor and the combos page together: "Add
// new", "Edit" and a double click open the editor (unless it refuses), the
// editor's Save or Exit and the combos page opened from the list return to
// the list, and the list's "Combos" button opens the combos page.
// `show` makes a page the current page of the main window.
void connectStockPages(StockPage& list, EditStockPage& editor, StockGroupPage& combos,
                       const std::function<void(Page*)>& show);

#pragma once

#include "reports/PreviewWindow.h"

struct PageContext;
class QWidget;

// The report launchers the main window's menus call: each asks for the
// selection, builds the report and runs it (prepare, page count, preview).
// They return when the preview is closed, or at once when the selection is
// cancelled. Database errors reach the caller's general error display.
void launchItemTurnover(PageContext& ctx, QWidget* parent);
void launchInvoiceSummary(PageContext& ctx, QWidget* parent);

// The preview's context from the values held for the run (business name,
// mail settings and the report mail list).
PreviewContext previewContext(PageContext& ctx);

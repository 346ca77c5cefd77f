#pragma once

#include "reports/PreviewWindow.h"

struct PageContext;
class QWidget;

// Runs a catalog entry as the report menus do: its selection dialog (unless
// it asks for none), then the report (prepare, page count, preview). Returns
// when the preview is closed, or at once when the selection is cancelled.
// Database errors reach the caller's general error display.
void launchReport(const ReportEntry& entry, PageContext& ctx, QWidget* parent);
// Runs a report whose selection the caller made (a page's "Print"): the
// request's business name is filled in, then the report runs as above.
void printReport(const ReportEntry& entry, ReportRequest request, PageContext& ctx, QWidget* parent);

// The preview's context from the values held for the run (business name,
// mail settings and the report mail list).
PreviewContext previewContext(PageContext& ctx);

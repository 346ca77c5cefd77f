#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// TfrmRepStkCount: the printout of one applied stock count (the count's
// StMID in the request), launched from the count history.
namespace StockCountReport {
ReportDef build(const ReportRequest& request);
}

#pragma once

#include "debtors/DebtorList.h"
#include "ui/Page.h"

// The debtor list the "Debtors" page shows and the debtor form edits in
// place: one per run, from the page context.
class SharedDebtors : public DebtorList {
public:
    explicit SharedDebtors(PageContext& ctx) : DebtorList(ctx.dm, ctx.notifier) {}
};

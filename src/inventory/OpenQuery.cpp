/*
 * Reopens a dataset on the connection current at the time of the call, with a new statement.
 */
#include "inventory/OpenQuery.h"

#include "data/Dataset.h"
#include "data/TDM.h"

void openQuery(TDM& dm, Dataset& ds, const QString& sql, const Params& params)
{
    // Binds to the current connection on each call before setting the statement.
    ds.setDatabase(&dm.DBConnect());
    ds.setSql(sql);
    ds.open(params);
}

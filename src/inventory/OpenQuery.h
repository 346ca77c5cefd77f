#pragma once

#include "data/Database.h"

class Dataset;
class TDM;

// Opens a dataset an inventory page owns on the data module's connection as
// it stands now (the server dialog can replace it), with a new statement.
void openQuery(TDM& dm, Dataset& ds, const QString& sql, const Params& params = {});

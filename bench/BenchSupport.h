#pragma once

#include "data/Database.h"

// Drops a throwaway benchmark database on the PostgreSQL server (an embedded
// one lives in a temporary folder and goes with it).
inline void dropBenchDatabase(const DbUrl& url)
{
    if (url.engine != Engine::Postgres)
        return;
    Database master(url.withDatabase(QStringLiteral("postgres")));
    master.open();
    master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                          .arg(master.dialect().quoteIdentifier(url.database)));
}

#pragma once

#include "data/Database.h"

// Makes the database refuse one row half-way through a piece of work: a
// trigger that fails the statement when `when` holds for the row (SQL over
// `new.` or `old.` columns, written by the test). For atomicity tests.
inline void injectFailure(Database& db, const QString& table, const QString& event, const QString& when)
{
    if (db.engine() == Engine::Sqlite) {
        db.execDirect(QStringLiteral("create trigger inject_failure before %1 on %2 for each row when %3 "
                                     "begin select raise(abort, 'injected failure'); end")
                          .arg(event, table, when));
        return;
    }
    db.execDirect(QStringLiteral("create function inject_failure() returns trigger language plpgsql as $$ "
                                 "begin if %1 then raise exception 'injected failure'; end if; "
                                 "return new; end $$")
                      .arg(when));
    db.execDirect(QStringLiteral("create trigger inject_failure before %1 on %2 for each row "
                                 "execute function inject_failure()")
                      .arg(event, table));
}

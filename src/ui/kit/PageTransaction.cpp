/*
 * Keeps a page's edits in memory until Save: begin() makes every covered dataset hold its changes,
 * save() posts open row edits and writes all held changes with beforeWrite and afterWrite in one
 * Transaction, and only after the commit do the datasets accept them. discard() drops what is held
 * and ends holding. Datasets are tracked through QPointer, so ones already destroyed are skipped.
 */
#include "ui/kit/PageTransaction.h"

#include "data/Dataset.h"

namespace kit {

namespace {
// A new row nobody typed into is dropped, as when the grid moves away from it.
bool postEdit(Dataset& ds)
{
    // Cancelling counts as a successful post, so save() goes on.
    if (ds.state() == Dataset::State::Insert && !ds.isModified()) {
        ds.cancel();
        return true;
    }
    return ds.post();
}
} // namespace

PageTransaction::PageTransaction(const QList<Dataset*>& datasets)
{
    for (Dataset* ds : datasets)
        m_datasets << ds;
}

// A destructor must not throw, so any failure of discard() is swallowed.
PageTransaction::~PageTransaction()
{
    try {
        discard();
    } catch (...) {
    }
}

QList<Dataset*> PageTransaction::datasets() const
{
    QList<Dataset*> out;
    for (const QPointer<Dataset>& ds : m_datasets)
        if (ds)
            out << ds.data();
    return out;
}

Database& PageTransaction::database() const
{
    const QList<Dataset*> all = datasets();
    Database* db = all.isEmpty() ? nullptr : all.first()->database();
    for (Dataset* ds : all)
        if (!db || ds->database() != db)
            throw DbError(QStringLiteral("The datasets of a page transaction must share one database"));
    return *db;
}

void PageTransaction::begin()
{
    if (m_active)
        return;
    // Called only for its check, so a mixed set of databases throws before any dataset starts
    // holding.
    database();
    QList<Dataset*> holding;
    // If holdChanges throws for one dataset, those already switched go back to writing at once, so
    // no set is left half begun.
    try {
        for (Dataset* ds : datasets()) {
            ds->holdChanges(true);
            holding << ds;
        }
    } catch (...) {
        for (Dataset* ds : std::as_const(holding))
            ds->holdChanges(false);
        throw;
    }
    m_active = true;
}

bool PageTransaction::hasChanges() const
{
    for (Dataset* ds : datasets())
        if (ds->hasHeldChanges() || (ds->isEditing() && ds->isModified()))
            return true;
    return false;
}

bool PageTransaction::save()
{
    if (!m_active)
        throw DbError(QStringLiteral("The page's transaction was not begun"));
    const QList<Dataset*> all = datasets();
    // A refused post returns false before the transaction starts; datasets earlier in the list are
    // already posted.
    for (Dataset* ds : all)
        if (ds->isEditing() && !postEdit(*ds))
            return false;
    Database& db = database();
    // The datasets take what was stored only after the commit; an outer
    // transaction could still roll it back.
    if (db.inTransaction())
        throw DbError(QStringLiteral("A page is saved in a transaction of its own"));
    {
        // If a statement throws, tx leaves scope uncommitted and acceptWrittenChanges is never
        // reached, so every change stays held.
        Transaction tx(db);
        if (beforeWrite)
            beforeWrite(db);
        for (Dataset* ds : all)
            ds->writeHeldChanges();
        if (afterWrite)
            afterWrite(db);
        tx.commit();
    }
    for (Dataset* ds : all)
        ds->acceptWrittenChanges();
    return true;
}

void PageTransaction::discard()
{
    if (!m_active)
        return;
    for (Dataset* ds : datasets()) {
        ds->dropHeldChanges();
        ds->holdChanges(false);
    }
    m_active = false;
}

} // namespace kit

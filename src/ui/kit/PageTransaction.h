#pragma once

#include <functional>
#include <QList>
#include <QPointer>

class Database;
class Dataset;

namespace kit {

// Save and Exit for a page whose edits count only when saved: nothing
// reaches other users before Save, and Exit undoes. No database transaction
// stays open while the page is (the tills must never wait on a page someone
// left open): the page's datasets hold their changes in memory, and save()
// writes them, with the page's other statements, in one short transaction.
// Declare it after the datasets it covers; Exit should call discard().
class PageTransaction {
public:
    using Statements = std::function<void(Database&)>;

    // The datasets must share one database.
    explicit PageTransaction(const QList<Dataset*>& datasets);
    ~PageTransaction(); // discards what was not saved
    PageTransaction(const PageTransaction&) = delete;
    PageTransaction& operator=(const PageTransaction&) = delete;

    // The page's other statements of a save (stock levels, totals), run in
    // the same transaction: beforeWrite while the database still holds what
    // was read, so it can be compared with the held rows; afterWrite once the
    // rows are written.
    Statements beforeWrite;
    Statements afterWrite;

    // The datasets hold their changes from now on. Throws DbError when one
    // of them is being edited.
    void begin();
    bool isActive() const { return m_active; }
    // A held change, or a row being edited with typed values.
    bool hasChanges() const;
    // Posts the rows being edited (a new row nobody typed into is dropped)
    // and writes everything in one transaction; the page then goes on holding
    // its next changes. False when a beforePost refused: that row stays in
    // edit and nothing is written. Throws DbError with the server's message
    // when a statement fails: all of it is rolled back and every change stays
    // held, so the user can correct it and save again.
    bool save();
    // Cancels the edits and drops every held change (the datasets show what
    // was read or last saved); they write at once again until begin().
    void discard();

private:
    QList<Dataset*> datasets() const; // those still alive
    Database& database() const;

    QList<QPointer<Dataset>> m_datasets;
    bool m_active = false;
};

} // namespace kit

#pragma once

#include "data/Database.h"
#include "data/ResultTable.h"

#include <memory>
#include <QStringList>
#include <QVector>
#include <vector>

// The statements that read a select's rows a page at a time (keyset paging).
// The rows are put in an order made unique by its last column (the key, never
// null): each page is the rows after the last one read, one complete
// statement with its values bound, so that no cursor or transaction stays
// open between pages and a page costs the same however far down it starts.
// An order column may be followed by " desc" (newest first). Nulls of the
// order columns count as larger than every value on both engines: last going
// up, first going down.
class KeysetPaging {
public:
    struct Query {
        QString sql;
        Params params;
    };
    // The values of the order columns of one row, in the order's order; empty
    // for "before the first row".
    using Position = QVector<QVariant>;

    // `order`: the result's column names, each with " desc" where it runs
    // downwards, the unique key last.
    explicit KeysetPaging(const QStringList& order);
    // The order's column names, without their direction.
    const QStringList& order() const { return m_order; }

    // The rows of the select after `after`, at most `limit` of them (0: all).
    Query rows(const QString& sql, const Params& params, const Position& after, int limit) const;
    // The rows after `after` up to and including the row at `last`.
    Query rowsThrough(const QString& sql, const Params& params, const Position& after,
                      const Position& last) const;
    // The position (the order columns) of the first row after `after` whose
    // column `field` equals `value`.
    Query find(const QString& sql, const Params& params, const Position& after, const QString& field,
               const QVariant& value) const;

private:
    // "the row comes after p", true or false for every row (never null).
    QString after(const Position& p, const QString& prefix, Params& params) const;
    QString beyond(int column, const QVariant& p, const QString& mark) const;
    QString select(const QString& columns, const QString& sql, const QStringList& conditions) const;

    QStringList m_order;
    QVector<bool> m_descending; // per column of m_order
};

// The pages of a paged dataset read so far, seen as one result: row n of the
// whole is found in the page that holds it.
class ResultPages final : public ResultTable {
public:
    explicit ResultPages(std::unique_ptr<ResultTable> first);
    // Adds a page (of the same columns); returns the number of its first row.
    int append(std::unique_ptr<ResultTable> page);
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override;

private:
    std::vector<std::unique_ptr<ResultTable>> m_pages;
    std::vector<int> m_starts; // the first row of each page
    int m_rows = 0;
};

#pragma once

#include "reports/SheetFile.h"

#include <functional>
#include <QVariantMap>

class Database;
class TDM;

// One column of an exported or imported table: the database column and the
// caption its editor shows it under, which names the spreadsheet's column.
struct SheetField {
    enum class Kind {
        Text,    // at most `length` characters, in upper case when `upper`
        Number,  // a decimal number written with a point, `decimals` kept
        Integer, // a whole number
        Flag,    // a tick box: Yes/No (also 1/0, True/False)
        Choice,  // one of `choices`; stored as the text, or as its index when `indexed`
        Kept,    // a number shown but never written by an import (the tills keep it)
    };
    SheetField() = default;
    SheetField(QString column, QString caption, Kind kind = Kind::Text, int length = 0, bool upper = false)
        : column(std::move(column)), caption(std::move(caption)), kind(kind), length(length), upper(upper)
    {
    }

    QString column;
    QString caption;
    Kind kind = Kind::Text;
    int length = 0;
    int decimals = 2;
    bool upper = false;
    QStringList choices;
    bool indexed = false;
};

// What an entity's import and export work on: its table, its fields (the key
// first), a new row's values and its editor's save checks.
struct SheetEntity {
    QString name;     // as the command line names it: "items"
    QString table;    // "Stock"
    QString identity; // the identity column the rows are updated by
    QList<SheetField> fields;
    // The values a new row starts with, as the editor's "new" sets them.
    std::function<void(QVariantMap& row)> defaults;
    // The editor's save checks on the row as it would be saved: the refusal's
    // message, empty when the row passes.
    std::function<QString(Database& db, const QVariantMap& row, bool adding)> check;

    const SheetField& key() const { return fields.first(); }
};

// What an import does or would do.
struct ImportChange {
    QString caption;
    QString before, after; // as the spreadsheet shows them
};
struct ImportRow {
    int number = 0; // the spreadsheet's row
    QString key;
    QVariant id;        // the existing row's identity; null when added
    QVariantMap values; // what is written: every column when added, the changed ones otherwise
    QList<ImportChange> changes; // when added: the values the file gives beside the new row's own
};
struct ImportRefusal {
    int number = 0; // the spreadsheet's row (the header is row 1)
    QString message;
    QString key; // the row's code or account as the file gives it
};
struct ImportResult {
    QList<ImportRow> added, changed;
    QList<ImportRefusal> refused;
    int unchanged = 0;

    bool ok() const { return refused.isEmpty(); }
    // One line per added, changed and refused row.
    QStringList lines() const;
    // "2 added, 1 changed, 5 unchanged" (and the refused rows when any).
    QString summary() const;
};

namespace TableImport {
// Reads a CSV file or a workbook (by its extension) and checks every row
// against the database; writes nothing. Throws SheetError for a file that
// cannot be read.
ImportResult prepare(Database& db, const SheetEntity& entity, const QString& fileName);
ImportResult prepare(Database& db, const SheetEntity& entity, const SheetTable& table);
// Writes a result that refused nothing: its added and changed rows and the
// log entry, in one transaction. Throws DbError (nothing is written then).
void apply(TDM& dm, const SheetEntity& entity, const ImportResult& result, const QString& user);
// Every row, ordered by the key, with the captions as the header row: a CSV
// file, or a workbook when the name ends in ".xlsx". Throws ExportError.
void exportTo(Database& db, const SheetEntity& entity, const QString& fileName);
} // namespace TableImport

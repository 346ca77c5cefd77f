#pragma once

#include "purchasing/GrvService.h"

#include <optional>

class Database;

// A supplier's electronic delivery note (CSV: a heading row naming the
// columns code, qty, cost and optionally retail) read into a voucher for
// GrvService::save. Anything wrong refuses the whole file with one line.
class GrvImport {
public:
    struct Options {
        QString supplierAcc;
        QString number;
        QDate date;
        bool updateRetail = false;
        bool autoTender = false;
    };
    struct Result {
        std::optional<GrvDocument> doc;
        QString refusal;
    };

    static Result read(Database& db, const QString& csv, const Options& options);
    // One CSV record split into its fields (double quotes around a field, "" inside one).
    static QStringList splitRecord(const QString& line);
};

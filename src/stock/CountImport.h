#pragma once

#include "stock/StockCountService.h"

#include <optional>
#include <QString>

class Database;

// A count from a handheld scanner or a spreadsheet: CSV text with a heading
// row naming the columns "code" (item code or barcode) and "count". Either
// the whole file is applied, through the same service as the stock count
// page's Save, or nothing is (the first problem, naming its row, says why).
class CountImport {
public:
    explicit CountImport(Database& db) : m_db(db) {}

    // Reads and checks the text; on failure returns nullopt and problem() says why.
    std::optional<QList<StockCountService::Line>> read(const QString& csv);
    // Checks the head the way the page does, reads the file and applies it.
    // Returns the new count's StMID, or nullopt with problem() set.
    std::optional<int> apply(const QString& csv, const StockCountService::Head& head);

    const QString& problem() const { return m_problem; }
    int appliedLines() const { return m_applied; }

private:
    std::optional<int> columnOf(const QStringList& heading, const QString& name);
    // The item code for a code or barcode of the file; empty when unknown or ambiguous.
    QString itemCode(const QString& codeOrBarcode, int row);
    std::nullopt_t refuse(const QString& text);

    Database& m_db;
    QString m_problem;
    int m_applied = 0;
};

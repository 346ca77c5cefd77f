#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One line of a goods received voucher as typed or imported: the item, the
// quantity in whole units and the prices each (VAT included).
struct GrvLine {
    QString code;
    QString desc;
    int qty = 0;       // PurDetQty holds whole units
    double price = 0;  // cost each, VAT included
    double retail = 0; // retail price each; 0 when none was given
    bool vatable = false;
    // Worked out from the above by GrvService::priced.
    double total = 0;
    double vat = 0;
};

// A whole voucher: what the capture page's Save and the import write.
struct GrvDocument {
    QString number;
    QDate date;
    QString supplierAcc;
    QString supplierName;
    QList<GrvLine> lines;
    bool updateRetail = false;
    bool autoTender = false;
};

// What a save did: refused (the number is on file), or saved with its totals;
// codes of lines whose item has gone meanwhile still count in the totals.
struct GrvSaved {
    bool saved = false;
    QString refusal;
    double total = 0;
    double vat = 0;
    QStringList notFound;
};

// Saving a goods received voucher: the lines, the stock levels and cost
// prices by System.CPMode, the optional retail prices and the header, in one
// short transaction. Used by the capture page and by the delivery-note import.
class GrvService {
public:
    explicit GrvService(Database& db);

    // The line's total and the VAT part of that (VAT-inclusive) total.
    static GrvLine priced(GrvLine line, double vatRate);
    double vatRate();
    int costPriceMode();
    bool numberOnFile(const QString& number);
    // SaveInvBtnClick's writes. The number is checked again inside the
    // transaction: another workstation may have saved it meanwhile.
    GrvSaved save(const GrvDocument& doc);

    static const QString kNumberOnFile;

private:
    void insertLine(const QString& number, const GrvLine& line);
    bool applyToStock(const GrvLine& line, int mode, bool updateRetail);
    void insertHeader(const GrvDocument& doc, double total, double vat);

    Database& m_db;
};

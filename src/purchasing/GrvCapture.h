#pragma once

#include "data/Dataset.h"
#include "purchasing/GrvService.h"
#include "ui/kit/Refusal.h"

#include <QDate>
#include <QStringList>
#include <QVector>

class Notifier;
class TDM;

// An item the line drop-downs offer.
struct GrvItem {
    QString code, barcode, desc;
    double cost = 0;
    double retail = 0;
    bool vatable = false;
};

// The capture of a new GRV ("NewSuppInv"). The lines live in the page (a
// dataset holding its changes) until Save, which hands the whole voucher to
// GrvService: one short transaction, never one held while a person types.
// Exit drops them; nothing reaches the database before Save.
class GrvCapture {
public:
    // The controls the checks send the user to.
    static const QString kSupplierField, kNumberField, kLinesField;
    enum class ItemKey { Description, Code, Barcode };

    GrvCapture(TDM& dm, Notifier& notifier);

    // btnNewSuppInvClick: the supplier names, the item list, an empty voucher.
    void start(const QDate& today);
    const QStringList& supplierNames() const { return m_suppliers; }
    const QVector<GrvItem>& items() const { return m_items; }
    const GrvItem* findItem(ItemKey key, const QString& value) const;

    // The header as typed.
    QDate date;
    QString number;
    QString supplier; // the company name chosen
    bool updateRetail = false;
    bool autoTender = false;

    // Leaving "GRV Number" (or Enter in it): refused when the number is on
    // file; otherwise a line is started unless one is being typed.
    bool checkNumber();
    Dataset& lines() { return m_lines; }
    void appendLine();
    // A choice in "Description", "Stock Code" or "Barcode" fills the current line.
    bool chooseItem(ItemKey key, const QString& value);
    // Enter in "Retail (each)": the line is posted and a new one started.
    bool enterInRetail();
    // The delete button: asks; an empty line follows the last one deleted.
    bool deleteLine(int row);
    // SaveInvBtnClick. True when the GRV was saved (the page shows the list).
    bool save();
    // InvCLoseBtnClick: everything typed is dropped.
    void exit();

    // The lines that Save would write (an unposted new line is dropped).
    QList<GrvLine> postedLines() const;
    double totalQty() const;
    double totalAmount() const;
    const kit::Check& refusal() const { return m_refusal; }

private:
    void loadItems();
    bool linePosting(Dataset& line);
    kit::Check checkHeader() const;
    QString supplierAccount() const;

    TDM& m_dm;
    Notifier& m_notifier;
    QStringList m_suppliers;
    QVector<GrvItem> m_items;
    double m_vatRate = 0;
    Dataset m_lines;
    kit::Check m_refusal;
};

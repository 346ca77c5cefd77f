/*
 * Holds a goods received voucher while it is typed. start loads the supplier names, the item list
 * and the VAT rate, and opens an empty line dataset that holds its changes. Dataset hooks fill
 * each new line and price it when it posts; chooseItem, enterInRetail and deleteLine work on the
 * current line. save checks the header, asks, and hands the posted lines to GrvService; then exit
 * drops and closes the dataset.
 */
#include "purchasing/GrvCapture.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

const QString GrvCapture::kSupplierField = QStringLiteral("Supplier");
const QString GrvCapture::kNumberField = QStringLiteral("GRVNumber");
const QString GrvCapture::kLinesField = QStringLiteral("Lines");

namespace {
const QString kCode = QStringLiteral("PurDetStkCode");
const QString kDesc = QStringLiteral("PurDetStkDesc");
const QString kQty = QStringLiteral("PurDetQty");
const QString kPrice = QStringLiteral("PurDetPrice");
const QString kTotal = QStringLiteral("PurDetTotal");
const QString kVatable = QStringLiteral("PurDetVatable");
const QString kVat = QStringLiteral("PurDetVAT");
const QString kRetail = QStringLiteral("PurDetRetail");

kit::Refusal refusedWith(const char* message, const QString& field)
{
    return {QString::fromLatin1(message), field, -1, kit::Refusal::Shown::Closes};
}
} // namespace

GrvCapture::GrvCapture(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier)
{
    // Each new line starts at quantity 0 and takes the GRV number as it stands when the line is
    // created.
    m_lines.onNewRecord = [this](Dataset& ds) {
        ds.setValue(kQty, 0);
        ds.setValue(QStringLiteral("PurDetInvNo"), number);
    };
    m_lines.beforePost = [this](Dataset& ds) { return linePosting(ds); };
}

void GrvCapture::start(const QDate& today)
{
    // Drops any lines still held from an earlier voucher before the lists are reloaded.
    exit();
    Database& db = m_dm.DBConnect();
    m_suppliers.clear();
    Database::Rows r = db.select(QStringLiteral("select SuppCompany from Supplier order by SuppID"));
    while (r.next())
        m_suppliers << Values::toString(r.value(0));
    loadItems();
    m_vatRate = GrvService(db).vatRate();
    date = today;
    number.clear();
    supplier.clear();
    updateRetail = autoTender = false;
    m_refusal.reset();
    m_lines.setDatabase(&db);
    // The always-false condition opens PurDets with its columns but no rows.
    m_lines.setSql(QStringLiteral("select * from PurDets where 1 = 0"));
    m_lines.open();
    // From here on, appends, edits and deletes stay in the dataset; exit drops them, and save
    // writes the lines through GrvService instead.
    m_lines.holdChanges(true);
}

// The drop-downs offer every item: a delivery may hold an item not marked for purchase.
void GrvCapture::loadItems()
{
    m_items.clear();
    Database::Rows r = m_dm.DBConnect().select(QStringLiteral(
        "select StkCode, StkBarCode, StkDesc, StkCost, StkPrice1, StkVAT from Stock order by StkDesc asc"));
    while (r.next())
        m_items.append({Values::toString(r.value(0)), Values::toString(r.value(1)),
                        Values::toString(r.value(2)), Values::toDouble(r.value(3)),
                        Values::toDouble(r.value(4)), Values::toBool(r.value(5))});
}

const GrvItem* GrvCapture::findItem(ItemKey key, const QString& value) const
{
    // An empty value matches nothing, not even an item whose key is empty.
    if (value.isEmpty())
        return nullptr;
    // The first match wins, and items are in description order. The returned pointer is valid only
    // until loadItems refills the list.
    for (const GrvItem& item : m_items) {
        const QString& k = key == ItemKey::Description ? item.desc
                           : key == ItemKey::Code      ? item.code
                                                       : item.barcode;
        if (k == value)
            return &item;
    }
    return nullptr;
}

bool GrvCapture::checkNumber()
{
    if (GrvService(m_dm.DBConnect()).numberOnFile(number)) {
        m_notifier.errorCloses(GrvService::kNumberOnFile);
        return false;
    }
    if (m_lines.isOpen() && !m_lines.isEditing())
        appendLine();
    return true;
}

void GrvCapture::appendLine()
{
    if (m_lines.isOpen())
        m_lines.append();
}

// qPurDetBeforePost: the code must name an item; then the line's arithmetic.
bool GrvCapture::linePosting(Dataset& ds)
{
    if (!findItem(ItemKey::Code, ds.value(kCode).toString())) {
        m_notifier.errorCloses(QStringLiteral("Please enter an existing Inventory code"));
        return false;
    }
    GrvLine l;
    l.qty = Values::toInt(ds.value(kQty));
    l.price = Values::toDouble(ds.value(kPrice));
    l.vatable = Values::toBool(ds.value(kVatable));
    // priced fills the total and VAT from quantity, price, the VAT flag and the rate read in
    // start; these overwrite whatever the line held.
    l = GrvService::priced(l, m_vatRate);
    ds.setValue(kTotal, l.total);
    ds.setValue(kVat, l.vat);
    return true;
}

bool GrvCapture::chooseItem(ItemKey key, const QString& value)
{
    const GrvItem* item = findItem(key, value);
    if (!item || !m_lines.isOpen())
        return false;
    // With no rows, a first line is appended; otherwise the current row is put into edit so the
    // chosen item overwrites it.
    if (m_lines.isEmpty())
        m_lines.append();
    else if (!m_lines.isEditing())
        m_lines.edit();
    m_lines.setValue(kCode, item->code);
    m_lines.setValue(kDesc, item->desc);
    m_lines.setValue(kPrice, item->cost);
    m_lines.setValue(kVatable, item->vatable);
    // The barcode fills what the delivery note shows; the retail price stays as typed.
    if (key != ItemKey::Barcode)
        m_lines.setValue(kRetail, item->retail);
    return true;
}

bool GrvCapture::enterInRetail()
{
    // A refused post, such as an unknown code, returns false and starts no new line.
    if (m_lines.isEditing() && !m_lines.post())
        return false;
    appendLine();
    return true;
}

bool GrvCapture::deleteLine(int row)
{
    Dataset& d = m_lines;
    bool deleted = false;
    if (d.isOpen() && row >= 0 && row < d.recordCount() &&
        m_notifier.ask(QStringLiteral("Are you sure you want to delete this item?"))) {
        // Example: rows 0–1 are posted and row 2 is an untouched new line. Deleting row 0 cancels
        // row 2, then moves to row 0 and removes it.
        if (d.isEditing() && d.recNo() != row) {
            // An untouched new line goes; a typed one must post before another is deleted.
            if (d.state() == Dataset::State::Insert && !d.isModified())
                d.cancel();
            else if (!d.post())
                return false;
        }
        if (d.recNo() == row && d.state() == Dataset::State::Insert) {
            d.cancel();
        } else {
            if (d.isEditing())
                d.cancel();
            d.moveTo(row);
            d.remove();
        }
        deleted = true;
    }
    // Reached on every path except a failed post, including "no" and an out-of-range row, so the
    // open dataset is left with a line to type into.
    if (d.isOpen() && d.isEmpty())
        d.append();
    return deleted;
}

QList<GrvLine> GrvCapture::postedLines() const
{
    QList<GrvLine> out;
    const Dataset& d = m_lines;
    // Only the row in Insert state is skipped. Every other row is read by position and priced
    // again with the voucher's rate, so the totals do not rest on the stored total column.
    const int unposted = d.state() == Dataset::State::Insert ? d.recNo() : -1;
    const auto col = [&d](const QString& f) { return d.fieldIndex(f); };
    for (int row = 0; row < d.recordCount(); ++row) {
        if (row == unposted)
            continue;
        GrvLine l;
        l.code = Values::toString(d.valueAt(row, col(kCode)));
        l.desc = Values::toString(d.valueAt(row, col(kDesc)));
        l.qty = Values::toInt(d.valueAt(row, col(kQty)));
        l.price = Values::toDouble(d.valueAt(row, col(kPrice)));
        l.retail = Values::toDouble(d.valueAt(row, col(kRetail)));
        l.vatable = Values::toBool(d.valueAt(row, col(kVatable)));
        out << GrvService::priced(l, m_vatRate);
    }
    return out;
}

double GrvCapture::totalQty() const
{
    double sum = 0;
    for (const GrvLine& l : postedLines())
        sum += l.qty;
    return sum;
}

double GrvCapture::totalAmount() const
{
    double sum = 0;
    for (const GrvLine& l : postedLines())
        sum += l.total;
    return sum;
}

kit::Check GrvCapture::checkHeader() const
{
    // Checked in this order, and only the first failure is returned; trimming makes a name or
    // number of spaces count as empty.
    if (supplier.trimmed().isEmpty())
        return refusedWith("Please select a Supplier", kSupplierField);
    if (number.trimmed().isEmpty())
        return refusedWith("Please enter the Supplier Invoice number", kNumberField);
    if (postedLines().isEmpty())
        return refusedWith("Please enter at least one purchased item", kLinesField);
    return std::nullopt;
}

QString GrvCapture::supplierAccount() const
{
    // If several suppliers share the company name, the one with the lowest SuppID gives the
    // account.
    return Values::toString(m_dm.DBConnect().scalar(
        QStringLiteral("select SuppAcc from Supplier where SuppCompany = :name order by SuppID limit 1"),
        {{QStringLiteral("name"), supplier}}));
}

bool GrvCapture::save()
{
    m_refusal = checkHeader();
    if (m_refusal) {
        kit::showRefusal(m_notifier, *m_refusal);
        return false;
    }
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to save this GRV")))
        return false;
    // An unposted line is dropped; a line being changed keeps what was posted.
    const QList<GrvLine> lines = postedLines();
    const GrvSaved saved =
        GrvService(m_dm.DBConnect())
            .save({number, date, supplierAccount(), supplier, lines, updateRetail, autoTender});
    if (!saved.saved) {
        // A service refusal points at the GRV number field and carries the service's own message.
        m_refusal = refusedWith("", kNumberField);
        m_refusal->message = saved.refusal;
        kit::showRefusal(m_notifier, *m_refusal);
        return false;
    }
    // Each stock code the service did not find is reported on its own, but the GRV still counts as
    // saved.
    for (const QString& code : saved.notFound)
        m_notifier.errorCloses(code + QStringLiteral(" not found"));
    exit();
    m_notifier.infoCloses(QStringLiteral("Information updated"));
    return true;
}

void GrvCapture::exit()
{
    if (!m_lines.isOpen())
        return;
    // Dropping the held changes before closing discards every typed line; when the dataset is
    // already closed, exit does nothing.
    m_lines.dropHeldChanges();
    m_lines.holdChanges(false);
    m_lines.close();
}

/*
 * Saves a goods received voucher. save works in one transaction: it checks the number, reads the
 * VAT rate and cost-price mode from System, then prices each line, inserts its PurDets row and
 * updates its Stock item, and inserts the PurHead row last because that row carries the summed
 * totals.
 */
#include "purchasing/GrvService.h"

#include "data/Database.h"
#include "data/Values.h"

#include <cmath>

const QString GrvService::kNumberOnFile = QStringLiteral("This GRV is already on file");

namespace {
double roundMoney(double v)
{
    // Rounds to cents, with halves going away from zero: 12.3456 becomes 1234.56, then 1235, then
    // 12.35.
    return std::round(v * 100.0) / 100.0;
}

// The new cost price by System.CPMode: 1 overwrites, 2 averages the current
// and the new price, anything else leaves it.
QString costExpression(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral(":price");
    case 2:
        // Example: a current cost of 10.00 and a price of 12.00 give 11.00.
        return QStringLiteral("(coalesce(StkCost, 0) + :price) / 2.0");
    default:
        return QStringLiteral("StkCost");
    }
}
} // namespace

GrvService::GrvService(Database& db) : m_db(db) {}

GrvLine GrvService::priced(GrvLine line, double vatRate)
{
    line.total = roundMoney(line.qty * line.price);
    // This is the VAT part of a VAT-inclusive total. At a rate of 15, 3 at 11.50 gives 34.50 with
    // VAT of 15/115 × 34.50 = 4.50. A non-vatable line gets 0, as does a rate of -100, which would
    // divide by zero.
    line.vat =
        line.vatable && vatRate + 100.0 != 0.0 ? roundMoney(vatRate / (vatRate + 100.0) * line.total) : 0.0;
    return line;
}

double GrvService::vatRate()
{
    return Values::toDouble(m_db.scalar(QStringLiteral("select VatRate from System limit 1")));
}

int GrvService::costPriceMode()
{
    return Values::toInt(m_db.scalar(QStringLiteral("select CPMode from System limit 1")));
}

bool GrvService::numberOnFile(const QString& number)
{
    return !m_db.scalar(QStringLiteral("select 1 from PurHead where PurNo = :no limit 1"),
                        {{QStringLiteral("no"), number}})
                .isNull();
}

GrvSaved GrvService::save(const GrvDocument& doc)
{
    GrvSaved out;
    // Any failure undoes the whole voucher, so the statements need no savepoints of their own.
    m_db.setStatementSavepoints(false);
    // Its destructor turns statement savepoints back on at every exit from save, including the
    // refusal and any exception.
    const struct Restore {
        Database& db;
        ~Restore() { db.setStatementSavepoints(true); }
    } restore{m_db};
    Transaction tx(m_db);
    // GRV saves of other workstations wait here until this one ends, so that
    // the check below sees every number saved before it.
    if (m_db.engine() == Engine::Postgres)
        m_db.execDirect(QStringLiteral("lock table PurHead in share row exclusive mode"));
    // Checked inside the transaction. A refusal returns before commit, with saved left false.
    if (numberOnFile(doc.number)) {
        out.refusal = kNumberOnFile;
        return out;
    }
    const double rate = vatRate();
    const int mode = costPriceMode();
    for (const GrvLine& typed : doc.lines) {
        const GrvLine line = priced(typed, rate);
        insertLine(doc.number, line);
        // A line whose item is not in Stock is still written and still counted in the totals; only
        // its code is reported.
        if (!applyToStock(line, mode, doc.updateRetail))
            out.notFound << line.code;
        out.total += line.total;
        out.vat += line.vat;
    }
    // Line amounts are already rounded, so this only drops the drift of summing doubles, such as
    // 0.1 + 0.2 giving 0.30000000000000004.
    out.total = roundMoney(out.total);
    out.vat = roundMoney(out.vat);
    insertHeader(doc, out.total, out.vat);
    tx.commit();
    out.saved = true;
    return out;
}

void GrvService::insertLine(const QString& number, const GrvLine& line)
{
    m_db.exec(QStringLiteral("insert into PurDets (PurDetInvNo, PurDetStkCode, PurDetStkDesc, PurDetQty, "
                             "PurDetPrice, PurDetTotal, PurDetVatable, PurDetVAT, PurDetRetail) "
                             "values (:no, :code, :desc, :qty, :price, :total, :vatable, :vat, :retail)"),
              {{QStringLiteral("no"), number},
               {QStringLiteral("code"), line.code},
               {QStringLiteral("desc"), line.desc.left(25)},
               {QStringLiteral("qty"), line.qty},
               {QStringLiteral("price"), line.price},
               {QStringLiteral("total"), line.total},
               {QStringLiteral("vatable"), line.vatable},
               {QStringLiteral("vat"), line.vat},
               {QStringLiteral("retail"), line.retail}});
}

// One statement per line, so two lines of one item are applied one after the other.
bool GrvService::applyToStock(const GrvLine& line, int mode, bool updateRetail)
{
    QString sql = QStringLiteral("update Stock set StkLevel = coalesce(StkLevel, 0) + :qty, StkCost = ") +
                  costExpression(mode);
    Params params{{QStringLiteral("qty"), line.qty}, {QStringLiteral("code"), line.code}};
    // :price is bound only in the modes whose expression uses it.
    if (mode == 1 || mode == 2)
        params.insert(QStringLiteral("price"), line.price);
    // A retail of 0 means none was given, so StkPrice1 is kept even when updateRetail is set.
    if (updateRetail && line.retail != 0.0) {
        sql += QStringLiteral(", StkPrice1 = :retail");
        params.insert(QStringLiteral("retail"), line.retail);
    }
    sql += QStringLiteral(" where StkCode = :code");
    // True only when a Stock row has the code.
    return m_db.exec(sql, params) > 0;
}

void GrvService::insertHeader(const GrvDocument& doc, double total, double vat)
{
    // With autoTender the GRV is stored fully paid, with PurPaid and PurTend both equal to the
    // total, so PaymentRun::openGrvs does not list it.
    const double paid = doc.autoTender ? total : 0.0;
    m_db.exec(QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, "
                             "PurPaid, PurTend, PurCredits) "
                             "values (:no, :date, :acc, :name, :total, :vat, :paid, :paid, 0)"),
              {{QStringLiteral("no"), doc.number},
               {QStringLiteral("date"), doc.date},
               {QStringLiteral("acc"), doc.supplierAcc},
               {QStringLiteral("name"), doc.supplierName},
               {QStringLiteral("total"), total},
               {QStringLiteral("vat"), vat},
               {QStringLiteral("paid"), paid}});
}

// Writes the demo shop's master data.
#include "data/Schema.h"
#include "data/TextUtil.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

#include <QRegularExpression>

using namespace DemoCatalog;
using DemoMoney::money;

namespace {
// A default QVariant, written to columns left without a value.
const QVariant kNull;
// kFace colours every empty button, and kWhite is the font colour of every button.
constexpr int kFace = 8544047, kWhite = 16777215;

// Truncation is on, so the result is always exactly n characters. A 12-letter name keeps its first
// 10.
QString padded(const QString& s, int n)
{
    return s.leftJustified(n, u' ', true);
}

// Dept rows go in the order of departments(), which writeDepartmentButtons relies on to map
// department indexes to IDs.
void writeDepartments(DemoShop& shop)
{
    for (const Department& d : departments())
        shop.db.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
                     {{"n", QString::fromLatin1(d.name)}});
}

// Writes three kinds of links: combo parts to StockSlave, recipe materials with their cost share
// and raw unit cost to RMComps, and modifier groups to Popups. Popups reads modGroupIds and
// modGroupNames, so writeInstructions must run first. The rows are only buffered until flushAll.
void writeLinks(DemoShop& shop)
{
    BulkInsert& slaves = shop.writer("StockSlave", {"StkSlvMaster", "StkSlvCode", "StkSlvQty"});
    BulkInsert& comps =
        shop.writer("RMComps", {"RMStock", "RMRawDesc", "RMRawItem", "RMQty", "RMCost", "RMUnitCost"});
    BulkInsert& pops = shop.writer("Popups", {"PopStock", "PopHead", "PopModifiers"});
    for (const DemoItem& it : shop.items) {
        for (const auto& [k, q] : it.links)
            slaves.add({it.code, shop.items[std::size_t(k)].code, money(q)});
        // recipe and recipeCost are read with the same index, so they must be the same length.
        for (std::size_t c = 0; c < it.recipe.size(); ++c) {
            const DemoItem& raw = shop.items[std::size_t(it.recipe[c].first)];
            comps.add({it.code, raw.desc, raw.code, money(it.recipe[c].second), money(it.recipeCost[c]),
                       money(raw.cost)});
        }
        for (int g : it.groups)
            pops.add(
                {it.code, shop.modGroupIds[std::size_t(g)], padded(shop.modGroupNames[std::size_t(g)], 10)});
    }
}

// modGroupNames, modGroupIds and modDets grow together, one entry per group in modGroups() order,
// so a group's index works in all three.
void writeInstructions(DemoShop& shop)
{
    BulkInsert& dets = shop.writer("ModDets", {"ModHead", "ModDDesc", "ModAmt"});
    for (std::size_t g = 0; g < modGroups().size(); ++g) {
        shop.modGroupNames.push_back(QString::fromLatin1(modGroups()[g].name));
        shop.db.exec(QStringLiteral("insert into ModHead (ModName) values (:n)"),
                     {{"n", shop.modGroupNames.back()}});
        // The new group's ID is taken as the largest ModID right after its insert.
        shop.modGroupIds.push_back(shop.db.scalar(QStringLiteral("select max(ModID) from ModHead")).toInt());
        shop.modDets.emplace_back();
        for (const auto& [text, amt] : modGroups()[g].instructions) {
            dets.add({shop.modGroupIds.back(), QString::fromLatin1(text), money(amt)});
            shop.modDets.back().push_back({QString::fromLatin1(text), amt});
        }
    }
    for (const auto& [text, amt] : generalInstructions())
        shop.db.exec(QStringLiteral("insert into GenInstruct (InDesc, InAmt) values (:d, :a)"),
                     {{"d", QString::fromLatin1(text)}, {"a", money(amt)}});
}

// Each special runs from midnight of its start date to 23:59:59 of its end date, so the end day is
// included.
void writeSpecials(DemoShop& shop)
{
    for (const DemoSpecial& s : shop.specials) {
        const DemoItem& it = shop.items[std::size_t(s.item)];
        shop.db.exec(
            QStringLiteral(
                "insert into Specials (SpCode, SpDesc, SpStart, SpEnd, SpPrice1, SpPrice2, SpPrice3) "
                "values (:c, :d, :s, :e, :p1, :p2, :p3)"),
            {{"c", it.code},
             {"d", it.desc},
             {"s", QDateTime(s.start, QTime(0, 0))},
             {"e", QDateTime(s.end, QTime(23, 59, 59))},
             {"p1", money(it.spec1)},
             {"p2", money(it.spec2)},
             {"p3", money(it.spec3)}});
    }
}

// The fields come out in the order of the :a0 to :a10 placeholders. Phone numbers step by 37 and
// 53 per party number, zero-padded to 7 digits. The mail name is the company in lower case with
// everything but a-z removed, cut to 30 letters. The fax field is left empty.
QVariantList partyRow(const Party& p, int n)
{
    const QString tel = QStringLiteral("021%1").arg(5550100 + n * 37, 7, 10, QLatin1Char('0'));
    const QString mobile = QStringLiteral("082%1").arg(4410200 + n * 53, 7, 10, QLatin1Char('0'));
    QString mail =
        QString::fromLatin1(p.company).toLower().remove(QRegularExpression(QStringLiteral("[^a-z]")));
    return {QString::fromLatin1(p.acc),
            QString::fromLatin1(p.company),
            QString::fromLatin1(p.contact),
            QString::fromLatin1(p.street),
            QString::fromLatin1(p.suburb),
            QString::fromLatin1(p.city),
            QString::fromLatin1(p.postCode),
            tel,
            mobile,
            QString(),
            QStringLiteral("accounts@%1.co.za").arg(mail.left(30))};
}

// n runs on from the suppliers into the debtors, so no two parties share the generated numbers.
void writeParties(DemoShop& shop)
{
    int n = 0;
    for (const Party& p : suppliers())
        shop.db.exec(
            QStringLiteral(
                "insert into Supplier (SuppAcc, SuppCompany, SuppContact, SuppAdd1, SuppAdd2, SuppAdd3, "
                "SuppPAdd, SuppTel, SuppMobile, SuppFax, SuppEmail) values (:a0, :a1, :a2, :a3, :a4, "
                ":a5, :a6, :a7, :a8, :a9, :a10)"),
            [&] {
                // An immediately called lambda builds the parameters inline, within the exec call.
                Params pr;
                const QVariantList row = partyRow(p, ++n);
                for (int i = 0; i < row.size(); ++i)
                    pr.insert(QStringLiteral("a%1").arg(i), row[i]);
                return pr;
            }());
    for (const Party& p : debtors()) {
        Params pr;
        const QVariantList row = partyRow(p, ++n);
        for (int i = 0; i < row.size(); ++i)
            pr.insert(QStringLiteral("a%1").arg(i), row[i]);
        // The debtor number n also sets the terms. For example, n = 7 gives no discount (7 % 3 is
        // 1), a limit of (5000 + 3 * 5000) * 100 = 2000000 before money(), and mode "1". The
        // balance starts at 0 until writeDebtorBalances sets it.
        pr.insert("disc", money(n % 3 == 0 ? 500 : 0));
        pr.insert("lim", money(qint64(5000 + (n % 4) * 5000) * 100));
        pr.insert("mode", QString::number(n % 2));
        shop.db.exec(
            QStringLiteral(
                "insert into Debtors (DbtAcc, DbtCompany, DbtCntact, DbtAdd1, DbtAdd2, DbtAdd3, DbtPAdd, "
                "DbtTel, DbtMobile, DbtFax, DbtEmail, DbtDisc, DbtCrLim, DbtLimMode, DbtBalance) values "
                "(:a0, :a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8, :a9, :a10, :disc, :lim, :mode, 0)"),
            pr);
    }
}

// AutoTbl is set only for the station named RESTAURANT.
void writeStations(DemoShop& shop)
{
    for (const Station& s : stations()) {
        const QString name = QString::fromLatin1(s.name);
        shop.db.exec(
            QStringLiteral(
                "insert into PosCfg (PosName, PosStn, PosPrinter, KitchenPrinter, BarPrinter, LabelPrinter, "
                "StartMode, Sec3Printer, Sec4Printer, FpLocation, LoggedIn, Sec5Printer, Sec6Printer, "
                "AutoTbl) values (:n, :s, :p, :k, :b, :l, 0, :s3, :s4, :fp, 0, '', '', :auto)"),
            {{"n", name},
             {"s", QString::fromLatin1(s.stn)},
             {"p", QStringLiteral("EPSON TM-T20 ") + s.stn},
             {"k", QStringLiteral("KITCHEN-EPSON")},
             {"b", QStringLiteral("BAR-EPSON")},
             {"l", QStringLiteral("ZEBRA-GK420")},
             {"s3", QStringLiteral("PIZZA-EPSON")},
             {"s4", QStringLiteral("PASTRY-EPSON")},
             {"fp", QStringLiteral("C:\\Brinvolt\\FP")},
             {"auto", name == u"RESTAURANT"}});
    }
    // Petty reasons come from the same pettyReasons() list that cashRemovals draws from.
    for (const char* r : pettyReasons())
        shop.db.exec(QStringLiteral("insert into PettyReason (PDesc) values (:d)"),
                     {{"d", QString::fromLatin1(r)}});
    for (const char* r : voidReasons())
        shop.db.exec(QStringLiteral("insert into OCReason (ODesc) values (:d)"),
                     {{"d", QString::fromLatin1(r)}});
    shop.db.exec(QStringLiteral("insert into mailaddy (MailName, MailAddy) values (:n, :a)"),
                 {{"n", QStringLiteral("Marius Botha")}, {"a", QStringLiteral("marius@copperkettle.co.za")}});
    shop.db.exec(QStringLiteral("insert into mailaddy (MailName, MailAddy) values (:n, :a)"),
                 {{"n", QStringLiteral("Bookkeeper")}, {"a", QStringLiteral("books@copperkettle.co.za")}});
}
} // namespace

// The order matters: instructions before links (links read the group IDs), and departments before
// the quick-touch buttons (which read Dept IDs). flushAll last writes the rows the bulk writers
// still hold.
void DemoShop::writeMaster()
{
    writeDepartments(*this);
    writeInstructions(*this);
    writeLinks(*this);
    writeSpecials(*this);
    writeParties(*this);
    writeStations(*this);
    writeUsers();
    writeQuickTouch();
    flushAll();
}

// Retail items get the band values 9, 10/49, 50/9999, while other items get 1 and zeros. Raw items
// get a store bin numbered supplier + 1, and the rest get FRONT.
void DemoShop::writeStock()
{
    BulkInsert& w = writer("Stock", {"StkCode",   "StkBarCode",  "StkDesc",   "StkDept",      "StkCost",
                                     "StkMode",   "StkVAT",      "StkF1",     "StkT1",        "StkPrice1",
                                     "StkLevel",  "StkLowLevel", "StkLPDate", "StkPrintKit",  "StkPrintBar",
                                     "StkPurch",  "StkRecipe",   "StkCount",  "StkSpec1",     "StkSpec2",
                                     "StkSpec3",  "StkAdj",      "StkRetail", "StkPrintSec3", "StkPrintSec4",
                                     "PrintSec5", "PrintSec6",   "StkPrice2", "StkPrice3",    "StkF2",
                                     "StkT2",     "StkF3",       "StkT3",     "StkBinLoc"});
    for (const DemoItem& it : items) {
        const bool sold = it.retail;
        w.add({it.code,
               it.barcode.isEmpty() ? kNull : QVariant(it.barcode),
               it.desc,
               it.dept,
               money(it.cost),
               it.combo ? QStringLiteral("Lookup") : QStringLiteral("Retail"),
               it.vat,
               1,
               sold ? 9 : 1,
               money(it.price1),
               money(DemoMoney::mulDiv(it.level, 1, 10)),
               it.lowLevel,
               it.lastPurchase.isValid() ? QVariant(it.lastPurchase) : kNull,
               bool(it.route & Kitchen),
               bool(it.route & Bar),
               it.purch,
               it.raw,
               money(0),
               money(it.spec1),
               money(it.spec2),
               money(it.spec3),
               kNull,
               it.retail,
               bool(it.route & Pizza),
               bool(it.route & Dessert),
               false,
               false,
               money(it.price2),
               money(it.price3),
               sold ? 10 : 0,
               sold ? 49 : 0,
               sold ? 50 : 0,
               sold ? 9999 : 0,
               it.raw ? QStringLiteral("STORE %1").arg(it.supplier + 1) : QStringLiteral("FRONT")});
    }
    // The rows are flushed at once so the levels are in place before updateLevels may run. touched
    // is cleared because every level just written is current.
    w.flush();
    stockWritten = true;
    touched.clear();
}

// Does nothing until writeStock has run. After that it rewrites each touched item's level and
// clears the set.
void DemoShop::updateLevels()
{
    if (!stockWritten)
        return;
    for (int i : touched)
        db.exec(QStringLiteral("update Stock set StkLevel = :l where StkCode = :c"),
                {{"l", money(DemoMoney::mulDiv(items[std::size_t(i)].level, 1, 10))},
                 {"c", items[std::size_t(i)].code}});
    touched.clear();
}

void DemoShop::writeUsers()
{
    static const char* const all[] = {
        "Menu",     "LockTill", "PrOn",      "Drawer",   "Lookup",   "Reprint",  "Tender",
        "Void",     "xPLU",     "PriceOver", "Disc",     "CnclTran", "RAdd",     "REdit",
        "RDel",     "RPrnt",    "RSys",      "DelLn",    "OrderRpr", "Refund",   "Petty",
        "RLogin",   "Super",    "RenTable",  "TrfTable", "TrfItems", "SplitTbl", "CancelTbl",
        "MergeTbl", "ProForma", "Cashup",    "VoidTbl",  "Settings", "DayEnd",   "ReTender",
        "TillX",    "DoCashup", "DBoard",    "SysX",     "DbtPay",   "PosLogin", "OtherPay"};
    static const QStringList waiter = {"Drawer",   "Lookup",   "xPLU",     "TrfItems", "SplitTbl",
                                       "ProForma", "DoCashup", "PosLogin", "RenTable", "Cashup"};
    static const QStringList notManager = {"Super", "RSys", "Settings"};
    // Both profiles take their column list from `all`, so the columns and named parameters always
    // line up. MANAGER gets every right except Super, RSys and Settings, and WAITER gets only the
    // ten listed.
    for (const QString& profile : {QStringLiteral("MANAGER"), QStringLiteral("WAITER")}) {
        QStringList cols{"Name"}, names{":name"};
        Params p{{"name", profile}};
        for (const char* f : all) {
            const QString c = QString::fromLatin1(f);
            cols << c;
            names << u':' + c;
            p.insert(c, profile == u"MANAGER" ? !notManager.contains(c) : waiter.contains(c));
        }
        db.exec(
            QStringLiteral("insert into UserProfile (%1) values (%2)").arg(cols.join(", "), names.join(", ")),
            p);
    }
    // The supervisor goes in first with a fixed pin, so managers and waiters start at index 1. uid
    // 0 here is filled in further down.
    users.push_back({0, QStringLiteral("Super"), QStringLiteral("742"), QStringLiteral("SUPERVISOR")});
    std::set<QString> pins{QStringLiteral("742")};
    // Draws four-digit pins until one is unused. The set starts with the supervisor's pin, so no
    // user shares a pin. Returns the user's index in users.
    auto addUser = [&](const char* name, const QString& profile) {
        QString pin;
        do
            pin = QString::number(rnd.range(1000, 9999));
        while (!pins.insert(pin).second);
        db.exec(QStringLiteral("insert into Users (Pin, Name, Cashup, UProfile) values (:p, :n, 0, :u)"),
                {{"p", pin}, {"n", QString::fromLatin1(name)}, {"u", profile}});
        users.push_back({0, QString::fromLatin1(name), pin, profile});
        return int(users.size()) - 1;
    };
    for (const char* m : managerNames())
        managers.push_back(addUser(m, QStringLiteral("MANAGER")));
    for (const char* w : waiterNames())
        waiters.push_back(addUser(w, QStringLiteral("WAITER")));
    // Each uid is the lowest UId with that name, so users with the same name would share one.
    for (DemoUser& u : users)
        u.uid =
            db.scalar(QStringLiteral("select min(UId) from Users where Name = :n"), {{"n", u.name}}).toInt();
}

namespace {
// The department buttons in use: the departments on their pages, in order.
std::vector<std::pair<int, int>> departmentButtons() // slot, department
{
    // Departments with a negative page get no button. The others are numbered on their page from
    // 1, at page * 24 + position. The second department on page 1 takes slot 26, and pages 0 to 3
    // cover slots 1 to 96.
    std::vector<std::pair<int, int>> buttons;
    int onPage[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < departments().size(); ++i)
        if (departments()[i].page >= 0) {
            const int page = departments()[i].page;
            buttons.push_back({page * 24 + ++onPage[page], int(i)});
        }
    return buttons;
}

// Collects the first column of every row as an int.
std::vector<int> ids(Database& db, const QString& sql)
{
    std::vector<int> out;
    auto rows = db.select(sql);
    while (rows.next())
        out.push_back(rows.value(0).toInt());
    return out;
}

// The 96 department buttons: used ones show their department, the rest are empty.
void writeDepartmentButtons(DemoShop& shop, const std::vector<std::pair<int, int>>& buttons)
{
    const std::vector<int> deptIds = ids(shop.db, QStringLiteral("select ID from Dept order by ID"));
    // Only updates the existing QTDSelect rows 1 to 96, and writes nothing for a slot without a
    // row. Unused slots show "---" with code 0.
    for (int slot = 1; slot <= 96; ++slot) {
        auto b = std::find_if(buttons.begin(), buttons.end(), [&](auto& x) { return x.first == slot; });
        const bool used = b != buttons.end();
        const QString name =
            used ? QString::fromLatin1(departments()[std::size_t(b->second)].name) : QStringLiteral("---");
        // Dept rows were written in the order of departments().
        const QString code = used ? QString::number(deptIds[std::size_t(b->second)]) : QStringLiteral("0");
        shop.db.exec(
            QStringLiteral(
                "update QTDSelect set QTdDesc = :d, QTdCaption = :c, QTdCode = :k, QTdBtnColor = :f, "
                "QTdFontColor = :t where QTdIdx = :n"),
            {{"d", name},
             {"c", name},
             {"k", code},
             {"f", used ? int(departments()[std::size_t(b->second)].face) : kFace},
             {"t", kWhite},
             {"n", slot}});
    }
}

// One button of a department's block of 36: an item, or empty.
Params itemButton(const DemoItem* it, int n, int slot, int dept)
{
    // A null item gives an empty button: "---", no code, and the kFace colour.
    return {{"i", n},
            {"d", it ? it->desc : QStringLiteral("---")},
            {"k", it ? it->code : QStringLiteral("")},
            {"f", it ? int(departments()[std::size_t(dept)].face) : kFace},
            {"t", kWhite},
            {"q", slot},
            {"c", it ? it->desc : QStringLiteral("---")}};
}
} // namespace

// Item buttons: a block of 36 for each department button in use, holding the
// retail items of that department; the rows the defaults created are reused.
void DemoShop::writeQuickTouch()
{
    // Existing QTSelect rows are overwritten in QTId order, new rows are added once they run out,
    // and any left over are deleted. For example, 3 departments in use need 108 rows; with 120
    // present, the last 12 go. Retail items past the first 36 of a department get no button.
    const auto buttons = departmentButtons();
    writeDepartmentButtons(*this, buttons);
    const std::vector<int> existing = ids(db, QStringLiteral("select QTId from QTSelect order by QTId"));
    std::size_t next = 0;
    for (const auto& [slot, dept] : buttons) {
        std::vector<const DemoItem*> onButton;
        for (const DemoItem& it : items)
            if (it.deptIdx == dept && it.retail && onButton.size() < 36)
                onButton.push_back(&it);
        for (int n = 1; n <= 36; ++n) {
            Params p =
                itemButton(n <= int(onButton.size()) ? onButton[std::size_t(n - 1)] : nullptr, n, slot, dept);
            if (next < existing.size()) {
                p.insert("id", existing[next++]);
                db.exec(QStringLiteral(
                            "update QTSelect set QTIdx = :i, QTDesc = :d, QTCode = :k, QTBtnColor = :f, "
                            "QTFontColor = :t, QTDIdx = :q, QTCaption = :c where QTId = :id"),
                        p);
            } else {
                db.exec(QStringLiteral(
                            "insert into QTSelect (QTIdx, QTDesc, QTCode, QTBtnColor, QTFontColor, QTDIdx, "
                            "QTCaption) values (:i, :d, :k, :f, :t, :q, :c)"),
                        p);
            }
        }
    }
    for (; next < existing.size(); ++next)
        db.exec(QStringLiteral("delete from QTSelect where QTId = :id"), {{"id", existing[next]}});
}

void DemoShop::writeSystem()
{
    // The trading date is the day after lastDay, the date that cashUpOpenDay works on.
    const QDate trading = lastDay.addDays(1);
    const QVariantMap values{
        {"Company", ComplementText(QStringLiteral("THE COPPER KETTLE"))},
        {"CompLine1", QStringLiteral("Bistro & Deli - 14 Bree Street, Cape Town 8001")},
        {"CompLine2", QStringLiteral("Tel 021 555 0142  info@copperkettle.co.za")},
        {"CompLine3", QStringLiteral("VAT No 4710293846  Reg 2016/114233/07")},
        {"CompLine4", QStringLiteral("www.copperkettle.co.za")},
        {"InvoiceNo", invoiceNo},
        {"CreditNoteNo", 0},
        {"OrderNo", 0},
        {"VatRate", DemoMoney::money(vatBp / 100 * 100)},
        {"Float", DemoMoney::money(floatCents)},
        {"DocFooter", QStringLiteral("Thank you for your support!\r\nPlease come again.")},
        {"CUSerial", cuSerial},
        {"VARName", ComplementText(QStringLiteral("Brinvolt Systems"))},
        {"VARContact", ComplementText(QStringLiteral("support@brinvolt.example 021 555 0199"))},
        {"CPMode", 0},
        {"PeBcCdS", 2},
        {"PeBcCdNum", 5},
        {"PeBcQtS", 8},
        {"PeBcQtNum", 5},
        {"PeBcDecs", 3},
        {"PosPrinter", QStringLiteral("EPSON TM-T20")},
        {"KitchenPrinter", QStringLiteral("KITCHEN-EPSON")},
        {"BarPrinter", QStringLiteral("BAR-EPSON")},
        {"RetailPriceMode", 1},
        {"BackupFolder", QStringLiteral("C:\\Brinvolt\\Backup")},
        {"ConfDBback", true},
        {"BCPrinter", QStringLiteral("ZEBRA-GK420")},
        {"UseOrders", false},
        {"UseDebtors", true},
        {"DocMessage", QStringLiteral("Goods remain the property of The Copper Kettle until paid in full.")},
        {"NoOfSlips", 1},
        {"Royalty", DemoMoney::money(0)},
        {"Printer1", QStringLiteral("KITCHEN")},
        {"Printer2", QStringLiteral("BAR")},
        {"Printer3", QStringLiteral("PIZZA")},
        {"Printer4", QStringLiteral("PASTRY")},
        {"Printer5", QString()},
        {"Printer6", QString()},
        {"PriceWarnMode", 0},
        {"PrintMods", true},
        {"PrintLogo", false},
        {"SaleMode", 0},
        {"DeptReturn", true},
        {"CoinEnter", false},
        {"LSUStat", true},
        {"ReceiptNo", receiptNo},
        {"StayOrder", false},
        {"TradeDate", trading},
        {"StopSDate", true},
        {"PosIdle", 60},
        {"DpPgNm1", QStringLiteral("FOOD")},
        {"DpPgNm2", QStringLiteral("DRINKS")},
        {"DpPgNm3", QStringLiteral("DELI")},
        {"DpPgNm4", QStringLiteral("SPARE")},
        {"ServeFee", false},
        {"ServeFeePerc", DemoMoney::money(1000)},
        {"ClockSys", true},
        {"ClkAllowWtr", false},
        {"ClkWtrOut", true},
        {"ClkOutAll", false},
        {"CycleMods", true},
        {"Summarise", true},
        {"TblCloseCash", false},
        {"AllowPin", true},
        {"LockWin", false},
        {"PType3", QStringLiteral("VOUCHER")},
        {"PType4", QStringLiteral("EFT")},
        {"PrtCompNm", false},
        {"PrtKeyCode", false},
        {"KeyCode1", 0},
        {"KeyCode2", 0},
        {"SlipFeed", 4},
        {"OpenNewTbl", true}};
    // Each key doubles as its own placeholder, so the map is passed unchanged as the parameters of
    // one update.
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    db.exec(QStringLiteral("update System set ") + sets.join(QStringLiteral(", ")), values);
}

// debtorBalance is indexed like debtors(), and payRuns has already taken the debtors' payments off
// it.
void DemoShop::writeDebtorBalances()
{
    for (std::size_t i = 0; i < debtors().size(); ++i)
        db.exec(QStringLiteral("update Debtors set DbtBalance = :b where DbtAcc = :a"),
                {{"b", money(debtorBalance[i])}, {"a", QString::fromLatin1(debtors()[i].acc)}});
}

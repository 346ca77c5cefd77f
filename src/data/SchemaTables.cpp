// The table definitions of the shared database.
#include "data/Schema.h"

namespace {
// It is passed as the last argument of vc or num to make that column not null.
constexpr bool NN = true;

// An identity column is always not null. Every table here starts with one except System, so
// identity() finds it as the first column.
ColumnDef id(const char* n)
{
    return {n, ColumnKind::Identity, 0, 0, true};
}
// These columns are nullable with size and scale 0, and sqlType writes them as "int".
ColumnDef i(const char* n)
{
    return {n, ColumnKind::Int};
}
// len becomes size, so vc("Pin", 10) is written as varchar(10); notNull defaults to nullable.
ColumnDef vc(const char* n, int len, bool notNull = false)
{
    return {n, ColumnKind::Varchar, len, 0, notNull};
}
// It has no length, and sqlType writes it as varchar(max).
ColumnDef vmax(const char* n)
{
    return {n, ColumnKind::VarcharMax};
}
// The length goes in size, so nch("ModName", 10) is written as nchar(10). ModHead is the only
// table that uses it.
ColumnDef nch(const char* n, int len)
{
    return {n, ColumnKind::NChar, len};
}
// p goes in size as the precision and s in scale, so num("VatRate", 6, 2) is written as numeric(6,
// 2).
ColumnDef num(const char* n, int p, int s, bool notNull = false)
{
    return {n, ColumnKind::Numeric, p, s, notNull};
}
ColumnDef bit(const char* n)
{
    return {n, ColumnKind::Bit};
}
ColumnDef dt(const char* n)
{
    return {n, ColumnKind::DateTime};
}
ColumnDef bin(const char* n)
{
    return {n, ColumnKind::VarBinaryMax};
}

// It makes one nullable bit column per name, in the order given.
std::vector<ColumnDef> bits(std::initializer_list<const char*> names)
{
    std::vector<ColumnDef> out;
    for (auto n : names)
        out.push_back(bit(n));
    return out;
}

// It joins the parts end to end, keeping each part's order, so a table can mix single columns with
// a run of bit columns.
std::vector<ColumnDef> cat(std::initializer_list<std::vector<ColumnDef>> parts)
{
    std::vector<ColumnDef> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TableDef users()
{
    // UId, Name and Cashup also appear in UserProfile, so findColumn resolves them only when the
    // table is named.
    return {"Users", {id("UId"), vc("Pin", 10), vc("Name", 20), i("Cashup"), vc("UProfile", 20)}};
}

TableDef userProfile()
{
    // Two columns come first, then 40 bit columns; the registry appends PosLogin and OtherPay from
    // tillColumns after them.
    return {"UserProfile",
            cat({{id("UId"), vc("Name", 20)},
                 bits({"Menu",     "LockTill", "PrOn",      "Drawer",   "Lookup",   "Reprint",  "Tender",
                       "Void",     "xPLU",     "PriceOver", "Disc",     "CnclTran", "RAdd",     "REdit",
                       "RDel",     "RPrnt",    "RSys",      "DelLn",    "OrderRpr", "Refund",   "Petty",
                       "RLogin",   "Super",    "RenTable",  "TrfTable", "TrfItems", "SplitTbl", "CancelTbl",
                       "MergeTbl", "ProForma", "Cashup",    "VoidTbl",  "Settings", "DayEnd",   "ReTender",
                       "TillX",    "DoCashup", "DBoard",    "SysX",     "DbtPay"})})};
}

TableDef system()
{
    // It is the only table without an identity column, so identity() returns nullptr for it. The
    // registry appends the 7 modFields columns and then 17 System entries of tillColumns after
    // these. PosPrinter, KitchenPrinter, BarPrinter and CUSerial also appear in other tables.
    return {"System",
            {vc("Company", 40),
             vc("CompLine1", 55),
             vc("CompLine2", 55),
             vc("CompLine3", 55),
             vc("CompLine4", 55),
             i("InvoiceNo"),
             i("CreditNoteNo"),
             i("OrderNo"),
             bin("CompLogo"),
             num("VatRate", 6, 2),
             vmax("DocFooter"),
             num("Float", 10, 2),
             i("CUSerial"),
             vc("VARName", 40),
             vc("VARContact", 60),
             i("CPMode"),
             i("PeBcCdS"),
             i("PeBcCdNum"),
             i("PeBcQtS"),
             i("PeBcQtNum"),
             i("PeBcDecs"),
             vc("PosPrinter", 30),
             vc("KitchenPrinter", 30),
             vc("BarPrinter", 30),
             i("RetailPriceMode"),
             vc("SMTP", 100),
             vc("MailUser", 100),
             vc("MailPW", 100),
             vc("DefSendAddy", 100),
             vc("DefSendName", 100),
             vc("BackupFolder", 100),
             bit("ConfDBback"),
             vc("BCPrinter", 30),
             bit("RetailCPWarn"),
             bit("UseOrders"),
             bit("ShowOrderPrice"),
             i("OrdODMins"),
             i("OrdChkMins"),
             bit("PrintGrpItems"),
             bit("PrintOrdLbls"),
             i("OrdLblDest"),
             vc("PosLblPrinter", 30),
             bit("UseDebtors"),
             vmax("DocMessage"),
             i("NoOfSlips"),
             bit("OrderTag"),
             num("Royalty", 5, 2),
             vc("Printer1", 10),
             vc("Printer2", 10),
             bit("LevelWarn"),
             bit("FuncKeys"),
             i("PriceWarnMode"),
             bit("PrintMods"),
             bit("PrintLogo"),
             i("SaleMode"),
             bit("DeptReturn"),
             bit("CoinEnter"),
             bit("UsePole"),
             vc("PoleMsg1", 20),
             vc("PoleMsg2", 20),
             vc("PolePort", 10),
             bit("LSUStat"),
             i("ReceiptNo"),
             vc("Printer3", 10),
             vc("Printer4", 10),
             bit("StayOrder"),
             dt("TradeDate"),
             vc("FPDir", 40),
             bit("StopSDate"),
             i("PosIdle"),
             vc("Printer5", 10),
             vc("Printer6", 10)}};
}

TableDef supplier()
{
    // All columns but the identity are nullable. Debtors' first twelve columns have the same kinds
    // and lengths in the same order.
    return {"Supplier",
            {id("SuppID"), vc("SuppAcc", 15), vc("SuppCompany", 30), vc("SuppContact", 20),
             vc("SuppAdd1", 30), vc("SuppAdd2", 30), vc("SuppAdd3", 30), vc("SuppPAdd", 4), vc("SuppTel", 10),
             vc("SuppMobile", 10), vc("SuppFax", 10), vc("SuppEmail", 50)}};
}

TableDef sysLog()
{
    // LogDate is indexed by ix_SysLog_LogDate, and LogTime is a five-character varchar beside it.
    return {"SysLog",
            {id("LogID"), i("LogType"), vc("LogMsg", 255), vc("LogTerm", 10), vc("LogUser", 20),
             vc("LogAuth", 20), vc("LogFunc", 20), dt("LogDate"), vc("LogTime", 5)}};
}

TableDef invHead()
{
    // Besides the identity, only InvTotal, InvVATAmt and InvTill are not null. InvDate, InvNo and
    // InvDebtor are indexed, and ix_InvOwed holds InvDebtor, InvTotal and InvPaid.
    return {"InvHead",
            {id("InvID"),
             i("InvNo"),
             dt("InvDate"),
             vc("InvTime", 5),
             num("InvVatPerc", 10, 2),
             i("InvNumItems"),
             num("InvTotal", 10, 2, NN),
             num("InvVATAmt", 10, 2, NN),
             vc("InvTill", 10, NN),
             vc("InvCashier", 20),
             vc("InvDetailKey", 25),
             vc("InvStat", 1),
             vc("InvDelivery", 280),
             vc("InvInvoiceTo", 100),
             vc("InvDebtor", 15),
             num("InvRound", 5, 2),
             i("InvMode"),
             num("InvPaid", 10, 2),
             num("InvTend", 10, 2),
             i("InvOrdNo")}};
}

TableDef invDetails()
{
    // The quantity keeps three decimals, numeric(10, 3), and the amounts two at precision 12.
    // InvDetInvNo and InvDetPLU are indexed.
    return {"InvDetails",
            {id("InvDetID"),
             i("InvDetInvNo"),
             vc("InvDetPLU", 10),
             vc("InvDetBarcode", 20),
             vc("InvDetDesc", 25),
             num("InvDetQty", 10, 3),
             num("InvDetPrice", 12, 2),
             num("InvDetCost", 12, 2),
             num("InvDetTotal", 12, 2),
             num("InvDetDiscount", 12, 2),
             num("InvDetOrigPrice", 12, 2),
             num("InvDetVatAmt", 12, 2),
             bit("InvDetVatable"),
             vc("InvDetTrnType", 1),
             bit("InvDetPrintKit"),
             bit("InvDetPrintBar"),
             bit("InvDetOrdered"),
             vc("InvDetBin", 10),
             vc("InvOrdMst", 10),
             vc("InvDetDesc2", 25),
             vc("InvDetTbl", 10),
             i("InvOrdID"),
             i("InvLineNo"),
             bit("InvDetPrintSec3"),
             bit("InvDetPrintSec4"),
             vc("InvAuthUser", 20),
             bit("InvVoided"),
             bit("InvDetPrintSec5"),
             bit("InvDetPrintSec6")}};
}

TableDef stock()
{
    // Its ID column shares its name with Dept's, so it is found only when the table is named.
    // StkCode, StkBarCode and ID are indexed, StkDesc, StkCode and StkDept carry the search
    // indexes, and tillColumns appends seven columns after PrintSec6.
    return {"Stock",
            {id("ID"),
             vc("StkCode", 20),
             vc("StkBarCode", 20),
             vc("StkDesc", 25),
             vc("StkDept", 20),
             num("StkCost", 10, 2),
             vc("StkMode", 10),
             bit("StkVAT"),
             i("StkF1"),
             i("StkT1"),
             num("StkPrice1", 10, 2),
             num("StkLevel", 9, 2),
             i("StkLowLevel"),
             dt("StkLPDate"),
             bit("StkPrintKit"),
             bit("StkPrintBar"),
             bit("StkPurch"),
             bit("StkRecipe"),
             num("StkCount", 9, 2),
             num("StkSpec1", 10, 2),
             num("StkSpec2", 10, 2),
             num("StkSpec3", 10, 2),
             vc("StkAdj", 1),
             bit("StkRetail"),
             bit("StkPrintSec3"),
             bit("StkPrintSec4"),
             bit("PrintSec5"),
             bit("PrintSec6")}};
}

TableDef purHead()
{
    // The five amount columns from PurTotal to PurCredits are not null. PurNo, PurDate and
    // PurSupplier are indexed.
    return {"PurHead",
            {id("PurID"), vc("PurNo", 20), dt("PurDate"), vc("PurSupplier", 15), bit("PurChargeVAT"),
             num("PurVatPerc", 10, 2), num("PurTotal", 10, 2, NN), num("PurVAT", 10, 2, NN),
             num("PurPaid", 10, 2, NN), num("PurTend", 10, 2, NN), num("PurCredits", 10, 2, NN),
             vc("PurName", 30)}};
}

TableDef purDets()
{
    // PurDetQty is an int, unlike the numeric(10, 3) quantities of InvDetails and OrderDets, and
    // PurDetInvNo is indexed.
    return {"PurDets",
            {id("PurDetID"), vc("PurDetInvNo", 20), vc("PurDetStkCode", 10), vc("PurDetStkDesc", 25),
             i("PurDetQty"), num("PurDetPrice", 12, 2), num("PurDetTotal", 12, 2), bit("PurDetVatable"),
             num("PurDetVAT", 12, 2), num("PurDetRetail", 12, 2)}};
}

TableDef qtSelect()
{
    // QTDIdx and QTDSelect's QTdIdx are the same name once case is ignored, so findColumn treats
    // neither as unique.
    return {"QTSelect",
            {id("QTId"), i("QTIdx"), vc("QTDesc", 25), vc("QTCode", 10), i("QTBtnColor"), i("QTFontColor"),
             i("QTDIdx"), vc("QTCaption", 25)}};
}

TableDef qtdSelect()
{
    return {"QTDSelect",
            {id("QTdId"), i("QTdIdx"), vc("QTdDesc", 25), vc("QTdCode", 10), i("QTdBtnColor"),
             i("QTdFontColor"), vc("QTdCaption", 25)}};
}

TableDef dept()
{
    // ID here and Stock's ID share one lower-case name.
    return {"Dept", {id("ID"), vc("DeptName", 20)}};
}

TableDef openTables()
{
    // Apart from the identity every column is nullable, and TblOpen is its only bit column.
    return {"OpenTables",
            {id("TblId"), vc("TblWCode", 10), vc("TblWName", 20), vc("TblTable", 10), vc("TblName", 20),
             bit("TblOpen"), vc("TblStation", 20), vc("TblWaiter", 20)}};
}

TableDef posCfg()
{
    // PosPrinter, KitchenPrinter and BarPrinter repeat System's column names, so without a table
    // name they resolve to neither.
    return {"PosCfg",
            {id("PosID"), vc("PosName", 20), vc("PosStn", 10), vc("PosPrinter", 30), vc("KitchenPrinter", 30),
             vc("BarPrinter", 30), vc("LabelPrinter", 30), i("StartMode"), vc("Sec3Printer", 30),
             vc("Sec4Printer", 30), vc("FpLocation", 40), bit("LoggedIn"), vc("Sec5Printer", 30),
             vc("Sec6Printer", 30), bit("AutoTbl")}};
}

TableDef invTender()
{
    // PayDate and PayInvNo are indexed, and both amounts are numeric(12, 2).
    return {"InvTender",
            {id("PayId"), i("PayInvNo"), vc("PayMode", 15), num("PayAmount", 12, 2), vc("PayStation", 10),
             dt("PayDate"), vc("PayWaiter", 10), num("PayChange", 12, 2)}};
}

TableDef doPrint()
{
    // PrID is also FFReport's first column. PrDate is indexed, and tillColumns appends PRWaiter.
    return {"DOPrint",
            {id("PrID"), vc("PrType", 1), dt("PrDate"), vmax("PrMemo"), vc("PrTill", 10), i("PrSerial")}};
}

TableDef stockSlave()
{
    // StkSlvMaster is indexed, and the quantity is numeric(7, 2).
    return {"StockSlave",
            {id("StkSlvId"), vc("StkSlvMaster", 10), vc("StkSlvCode", 10), num("StkSlvQty", 7, 2)}};
}

TableDef ffReport()
{
    // Apart from the identity, it has four twelve-character fields and five bit columns.
    return {"FFReport",
            {id("PrID"), vc("PrDesc", 40), vc("PrFld1", 12), vc("PrFld2", 12), vc("PrFld3", 12),
             vc("PrFld4", 12), bit("PrHeader"), bit("PrBold"), bit("PrLines"), bit("PrRuleOff"),
             bit("PrTotal")}};
}

TableDef cuReport()
{
    // CUSerial is also a System column, so it needs the table named.
    return {"CUReport",
            {id("CUID"), dt("CUDateTime"), vc("CUDesc", 40), vc("CUFld1", 12), vc("CUFld2", 12),
             vc("CUFld3", 12), i("CUSerial")}};
}

TableDef mailAddy()
{
    // The name is lower case here and is created so; lookups ignore case.
    return {"mailaddy", {id("MailID"), vc("MailName", 50), vc("MailAddy", 100)}};
}

TableDef stkAdjust()
{
    // StkAdjustHist repeats these six columns and adds AdjDate, AdjUser and AdjNewLev among them,
    // so every shared name needs its table.
    return {"StkAdjust",
            {id("AdjID"), vc("AdjCode", 10), vc("AdjDesc", 30), num("AdjQty", 10, 2), vc("AdjType", 8),
             num("AdjPrevLev", 10, 2)}};
}

TableDef stkAdjustHist()
{
    // AdjDate is indexed by ix_StkAdjustHist_AdjDate.
    return {"StkAdjustHist",
            {id("AdjID"), vc("AdjCode", 10), vc("AdjDesc", 30), num("AdjQty", 10, 2), vc("AdjType", 8),
             dt("AdjDate"), vc("AdjUser", 20), num("AdjPrevLev", 10, 2), num("AdjNewLev", 10, 2)}};
}

TableDef cashRemove()
{
    // CPDate is indexed, and CpTrackNo keeps its own spelling, which canonicalColumnName returns.
    return {"CashRemove",
            {id("CPId"), vc("CPStation", 10), vc("CPReason", 30), vc("CPDesc", 30), num("CPAmount", 10, 2),
             vc("CPUser", 20), vc("CPAuth", 20), dt("CPDate"), vc("CPTime", 5), vc("CpTrackNo", 30)}};
}

TableDef orderHead()
{
    // OrdID and OrdNo are also OrderDets' first two columns.
    return {"OrderHead",
            {id("OrdID"), i("OrdNo"), vc("OrdName", 20), vc("OrdCell", 15), vc("OrdAdd1", 40),
             vc("OrdAdd2", 40), vc("OrdAdd3", 40), vc("OrdAdd4", 40), vc("OrdType", 1), vc("OrdTime", 5),
             vc("OrdTableNo", 5), i("OrdMins")}};
}

TableDef orderDets()
{
    // The quantity and amounts have the same kinds as InvDetails' counterparts: numeric(10, 3) and
    // numeric(12, 2).
    return {"OrderDets",
            {id("OrdID"), i("OrdNo"), vc("OrdPLU", 10), vc("OrdBarcode", 20), vc("OrdDesc", 25),
             num("OrdQty", 10, 3), num("OrdPrice", 12, 2), num("OrdCost", 12, 2), num("OrdTotal", 12, 2),
             num("OrdDiscount", 12, 2), num("OrdOrigPrice", 12, 2), num("OrdVatAmt", 12, 2),
             bit("OrdVatable"), bit("OrdPrintKit"), bit("OrdPrintBar"), bit("OrdPrinted")}};
}

TableDef stkTakeHead()
{
    // StMID here and StkTakeDet's StMId are one name once case is ignored.
    return {"StkTakeHead",
            {id("StMID"), vc("StMDept", 20), dt("StMDate"), vc("StMTime", 5), vc("StMCountBy", 15),
             vc("StMCapBy", 15)}};
}

TableDef stkTakeDet()
{
    // Both indexes on this table begin with StMId; ix_StkTakeDet_Lines adds StDDesc after it.
    return {"StkTakeDet",
            {id("StDId"), i("StMId"), vc("StDDesc", 25), num("StDPrevLev", 10, 2), num("StDCount", 10, 2),
             num("StDVariance", 10, 2)}};
}

TableDef specials()
{
    // It has two datetime columns and three prices at numeric(10, 2).
    return {"Specials",
            {id("SpId"), vc("SpCode", 10), vc("SpDesc", 25), dt("SpStart"), dt("SpEnd"),
             num("SpPrice1", 10, 2), num("SpPrice2", 10, 2), num("SpPrice3", 10, 2)}};
}

TableDef rmComps()
{
    // RMStock is indexed, and its amounts use precision 8.
    return {"RMComps",
            {id("RMId"), vc("RMStock", 15), vc("RMRawDesc", 25), vc("RMRawItem", 15), num("RMQty", 8, 2),
             num("RMCost", 8, 2), num("RMUnitCost", 8, 2)}};
}

TableDef rmuProd()
{
    // RMUId matches RMUsage's RMUID once case is ignored, and RMUDesc, RMUQty, RMUCost and RMUDate
    // occur in both tables. RMUDate is indexed in each.
    return {"RMUProd",
            {id("RMUId"), vc("RMUStkCode", 15), vc("RMUProduct", 15), vc("RMUProdDesc", 25),
             vc("RMUDesc", 25), num("RMUQty", 9, 2), num("RMUCost", 9, 2), num("RMUProdQty", 9, 2),
             dt("RMUDate")}};
}

TableDef rmUsage()
{
    return {"RMUsage",
            {id("RMUID"), vc("RMUCode", 20), vc("RMUDesc", 25), dt("RMUDate"), num("RMUQty", 10, 2),
             vc("RMUInvoice", 20), vc("RMUProd", 20), num("RMUCost", 10, 2)}};
}

TableDef debtors()
{
    // The first twelve columns follow Supplier's kinds and lengths, and four more follow.
    return {"Debtors",
            {id("DbtID"), vc("DbtAcc", 15), vc("DbtCompany", 30), vc("DbtCntact", 20), vc("DbtAdd1", 30),
             vc("DbtAdd2", 30), vc("DbtAdd3", 30), vc("DbtPAdd", 4), vc("DbtTel", 10), vc("DbtMobile", 10),
             vc("DbtFax", 10), vc("DbtEmail", 50), num("DbtDisc", 5, 2), num("DbtCrLim", 10, 2),
             vc("DbtLimMode", 1), num("DbtBalance", 10, 2)}};
}

TableDef payHistory()
{
    // PayHistSupplier is indexed. DbtHistory's first six columns have the same kinds and lengths.
    return {"PayHistory",
            {id("PayHistId"), dt("PayHistDate"), vc("PayHistSupplier", 15), vc("PayHistSuppName", 30),
             num("PayHistAmount", 10, 2), vc("PayHistInvNo", 15)}};
}

TableDef popups()
{
    return {"Popups", {id("PopID"), vc("PopStock", 10), i("PopHead"), vc("PopModifiers", 20)}};
}

TableDef modDets()
{
    return {"ModDets", {id("ModDId"), i("ModHead"), vc("ModDDesc", 25), num("ModAmt", 10, 2)}};
}

TableDef modHead()
{
    // ModName is the schema's only nchar column.
    return {"ModHead", {id("ModID"), nch("ModName", 10)}};
}

TableDef genInstruct()
{
    return {"GenInstruct", {id("InId"), vc("InDesc", 25), num("InAmt", 10, 2)}};
}

TableDef consoldated()
{
    // It holds two int counts and two numeric(10, 2) amounts after ConsDate.
    return {"Consoldated",
            {id("ConsID"), dt("ConsDate"), num("ConsSales", 10, 2), i("ConsCount"), num("ConsPurch", 10, 2),
             i("ConsPCount")}};
}

TableDef clients()
{
    // CltLastOrd is its only datetime column.
    return {"Clients",
            {id("CltID"), vc("CltPhone", 10), vc("CltName", 25), vc("CltAddL1", 25), vc("CltAddL2", 25),
             vc("CltAddL3", 25), vc("CltAddL4", 25), dt("CltLastOrd")}};
}

TableDef ocReason()
{
    // It has the same shape as PettyReason: an identity and a varchar(40).
    return {"OCReason", {id("OId"), vc("ODesc", 40)}};
}
TableDef pettyReason()
{
    return {"PettyReason", {id("PId"), vc("PDesc", 40)}};
}

TableDef dbtHistory()
{
    // DbtHistAccNo is indexed, and DbtReceipt and DbtType follow the six columns it shares in kind
    // with PayHistory.
    return {"DbtHistory",
            {id("DbtHistId"), dt("DbtHistDate"), vc("DbtHistAccNo", 15), vc("DbtHistName", 30),
             num("DbtHistAmount", 10, 2), vc("DbtHistInvNo", 15), i("DbtReceipt"), vc("DbtType", 1)}};
}

TableDef tableMsg()
{
    return {"TableMsg", {id("MsgID"), vc("MsgTbl", 10), vc("MsgBody", 100)}};
}

TableDef clockings()
{
    // ClkIn and ClkOut are both datetime columns.
    return {"Clockings", {id("ClkID"), vc("ClkWtr", 10), vc("ClkName", 20), dt("ClkIn"), dt("ClkOut")}};
}
} // namespace

const std::vector<TableDef>& Schema::tables()
{
    // The 45 entries run in creation order, which this list sets and not the order of the
    // functions above; UserProfile, defined second, comes 44th. The list is built on the first
    // call.
    static const std::vector<TableDef> all = {
        users(),       system(),      supplier(),   sysLog(),        invHead(),     invDetails(),
        stock(),       purHead(),     purDets(),    qtSelect(),      qtdSelect(),   dept(),
        openTables(),  posCfg(),      invTender(),  doPrint(),       stockSlave(),  ffReport(),
        cuReport(),    mailAddy(),    stkAdjust(),  stkAdjustHist(), cashRemove(),  orderHead(),
        orderDets(),   stkTakeHead(), stkTakeDet(), specials(),      rmComps(),     rmuProd(),
        rmUsage(),     debtors(),     payHistory(), popups(),        modDets(),     modHead(),
        genInstruct(), consoldated(), clients(),    ocReason(),      pettyReason(), dbtHistory(),
        tableMsg(),    userProfile(), clockings()};
    return all;
}

const std::vector<AddedColumn>& Schema::modFields()
{
    // The registry appends these to System in this order, after its base columns. Each type must
    // parse in fromSqlType, or the column is dropped.
    static const std::vector<AddedColumn> all = {{"System", "KickIdx", "int"},
                                                 {"System", "DpPgNm1", "varchar(15)"},
                                                 {"System", "DpPgNm2", "varchar(15)"},
                                                 {"System", "DpPgNm3", "varchar(15)"},
                                                 {"System", "DpPgNm4", "varchar(15)"},
                                                 {"System", "ServeFee", "bit"},
                                                 {"System", "ServeFeePerc", "numeric(5,2)"}};
    return all;
}

const std::vector<AddedColumn>& Schema::tillColumns()
{
    // These 27 entries for System, UserProfile, Stock and DOPrint go after modFields in the merged
    // definitions.
    static const std::vector<AddedColumn> all = {{"System", "OpenNewTbl", "bit"},
                                                 {"System", "SlipFeed", "int"},
                                                 {"System", "ClockSys", "bit"},
                                                 {"System", "ClkAllowWtr", "bit"},
                                                 {"System", "ClkWtrOut", "bit"},
                                                 {"System", "ClkOutAll", "bit"},
                                                 {"System", "CycleMods", "bit"},
                                                 {"System", "Summarise", "bit"},
                                                 {"System", "TblCloseCash", "bit"},
                                                 {"System", "AllowPin", "bit"},
                                                 {"System", "LockWin", "bit"},
                                                 {"System", "PType3", "varchar(10)"},
                                                 {"System", "PType4", "varchar(10)"},
                                                 {"System", "PrtCompNm", "bit"},
                                                 {"System", "PrtKeyCode", "bit"},
                                                 {"System", "KeyCode1", "int"},
                                                 {"System", "KeyCode2", "int"},
                                                 {"UserProfile", "PosLogin", "bit"},
                                                 {"UserProfile", "OtherPay", "bit"},
                                                 {"Stock", "StkPrice2", "numeric(10,2)"},
                                                 {"Stock", "StkPrice3", "numeric(10,2)"},
                                                 {"Stock", "StkF2", "int"},
                                                 {"Stock", "StkT2", "int"},
                                                 {"Stock", "StkF3", "int"},
                                                 {"Stock", "StkT3", "int"},
                                                 {"Stock", "StkBinLoc", "varchar(20)"},
                                                 {"DOPrint", "PRWaiter", "varchar(10)"}};
    return all;
}

const std::vector<IndexDef>& Schema::indexes()
{
    // Each entry names a table and columns in the schema's spelling, and the first listed column
    // leads the index.
    static const std::vector<IndexDef> all = {{"ix_InvHead_InvDate", "InvHead", {"InvDate"}},
                                              {"ix_InvHead_InvNo", "InvHead", {"InvNo"}},
                                              {"ix_InvDetails_InvNo", "InvDetails", {"InvDetInvNo"}},
                                              {"ix_InvDetails_PLU", "InvDetails", {"InvDetPLU"}},
                                              {"ix_InvTender_PayDate", "InvTender", {"PayDate"}},
                                              {"ix_InvTender_InvNo", "InvTender", {"PayInvNo"}},
                                              {"ix_Stock_StkCode", "Stock", {"StkCode"}},
                                              // The item list's order (PostgreSQL has no other).
                                              {"ix_Stock_ID", "Stock", {"ID"}},
                                              {"ix_Stock_StkBarCode", "Stock", {"StkBarCode"}},
                                              {"ix_PurHead_PurNo", "PurHead", {"PurNo"}},
                                              {"ix_PurDets_InvNo", "PurDets", {"PurDetInvNo"}},
                                              {"ix_StockSlave_Master", "StockSlave", {"StkSlvMaster"}},
                                              {"ix_RMComps_Stock", "RMComps", {"RMStock"}},
                                              {"ix_SysLog_LogDate", "SysLog", {"LogDate"}},
                                              {"ix_CashRemove_CPDate", "CashRemove", {"CPDate"}},
                                              {"ix_DOPrint_PrDate", "DOPrint", {"PrDate"}},
                                              {"ix_RMUsage_RMUDate", "RMUsage", {"RMUDate"}},
                                              {"ix_DbtHistory_AccNo", "DbtHistory", {"DbtHistAccNo"}},
                                              {"ix_PayHistory_Supplier", "PayHistory", {"PayHistSupplier"}},
                                              // The reports' periods and accounts.
                                              {"ix_PurHead_PurDate", "PurHead", {"PurDate"}},
                                              {"ix_PurHead_Supplier", "PurHead", {"PurSupplier"}},
                                              {"ix_InvHead_Debtor", "InvHead", {"InvDebtor"}},
                                              {"ix_StkAdjustHist_AdjDate", "StkAdjustHist", {"AdjDate"}},
                                              {"ix_RMUProd_RMUDate", "RMUProd", {"RMUDate"}},
                                              // What the debtors owe, read from the index alone.
                                              {"ix_InvOwed", "InvHead", {"InvDebtor", "InvTotal", "InvPaid"}},
                                              {"ix_StkTakeDet_StMId", "StkTakeDet", {"StMId"}},
                                              // A count's lines in the history's order, read by pages.
                                              {"ix_StkTakeDet_Lines", "StkTakeDet", {"StMId", "StDDesc"}}};
    return all;
}

const std::vector<IndexDef>& Schema::searchIndexes()
{
    // The columns the stock lists match with "like": description, code, department.
    static const std::vector<IndexDef> all = {{"ix_Stock_StkDesc_trgm", "Stock", {"StkDesc"}},
                                              {"ix_Stock_StkCode_trgm", "Stock", {"StkCode"}},
                                              {"ix_Stock_StkDept_trgm", "Stock", {"StkDept"}}};
    return all;
}

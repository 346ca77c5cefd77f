// Every report of the catalog on the demo shop, fingerprinted: the pages
// (every text, fill and rule with its place), the totals and the page count.
// The fingerprints were taken from the engine that held every row and page
// in memory, so a change in the way rows and pages pass through the engine
// must leave each report exactly as it was printed.
#include "data/Values.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/SalesReports.h"
#include "support/DemoShopTest.h"

#include <map>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QDateTime kPrinted(QDate(2024, 5, 13), QTime(9, 30));

QString itemText(const RenderItem& it)
{
    const QRectF& r = it.rect;
    return QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8|%9")
        .arg(int(it.type))
        .arg(r.x(), 0, 'f', 2)
        .arg(r.y(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2)
        .arg(int(it.font))
        .arg(it.flags)
        .arg(it.color.name())
        .arg(it.text);
}

// The worksheet of a workbook as text.
QString unzipped(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("unzip"),
            {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString totalsText(const ReportResult& result)
{
    QString out = QString::number(result.totals.count());
    for (const ReportColumn& c : result.columns)
        if (c.kind == ReportColumn::Kind::Number)
            out += u' ' + c.key + u'=' + QString::number(result.totals.sum(c.key), 'f', 4);
    return out;
}

class StreamingTest : public DemoShopTest {
protected:
    // A request that gives each report something to print on the demo week.
    ReportRequest requestFor(const ReportEntry& e)
    {
        ReportRequest r;
        r.sel.FilterFrom = r.sel.RangeFrom = QDate(2024, 5, 6);
        r.sel.FilterTo = r.sel.RangeTo = QDate(2024, 5, 12);
        r.businessName = QStringLiteral("Demo Cafe");
        r.mode = e.mode;
        r.today = kPrinted.date();
        r.retailPriceMode =
            Values::toInt(db().scalar(QStringLiteral("select RetailPriceMode from System limit 1")));
        if (e.filters & ReportFilter::Supplier)
            r.account = Values::toString(db().scalar(QStringLiteral("select min(PurSupplier) from PurHead")));
        else if (e.filters & ReportFilter::Account)
            r.account = Values::toString(db().scalar(
                QStringLiteral("select min(InvDebtor) from InvHead where InvDebtor is not null and "
                               "InvDebtor <> ''")));
        if (e.filters & ReportFilter::Document) {
            Database::Rows rows = db().select(QStringLiteral("select PurNo from PurHead order by PurNo"));
            while (rows.next())
                r.documents << Values::toString(rows.value(0));
        }
        if (e.filters & ReportFilter::StockCount)
            r.stockCount = db().scalar(QStringLiteral("select min(StMID) from StkTakeHead")).toInt();
        if (e.filters & ReportFilter::Voucher)
            r.voucher =
                Values::toString(db().scalar(QStringLiteral("select min(CpTrackNo) from CashRemove")));
        r.db = &db();
        return r;
    }

    static QString fingerprintOf(const QList<RenderedPage>& pages, const ReportResult& totals, int details)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const RenderedPage& page : pages) {
            for (const RenderItem& it : page.items)
                hash.addData(itemText(it).toUtf8() + '\n');
            hash.addData("\f");
        }
        hash.addData(totalsText(totals).toUtf8());
        return QStringLiteral("%1 %2 %3")
            .arg(pages.size())
            .arg(details)
            .arg(QString::fromLatin1(hash.result().toHex().left(16)));
    }

    // The report with every line and page held, with a fixed print time.
    QString fingerprint(const ReportDef& def, ReportState& state)
    {
        const ReportResult result = ReportData::fetch(def, db());
        ReportEngine engine(def, state);
        engine.prepare(result, kPrinted);
        const RenderedReport rendered = engine.render(result, kPrinted);
        return fingerprintOf(rendered.pages, result, result.detailCount());
    }

    // The same streamed: rows read once, each pass making its lines and pages as it goes.
    QString streamedFingerprint(const ReportDef& def, ReportState& state)
    {
        const StreamedReport r = streamReport(def, state, db(), kPrinted);
        QList<RenderedPage> pages;
        r.render([&pages](RenderedPage&& p) { pages << std::move(p); });
        int details = 0;
        const ReportResult totals =
            r.walk([&details](const ReportLine& l) { details += l.kind == BandKind::Detail; });
        EXPECT_EQ(r.pageCount(), pages.size());
        return fingerprintOf(pages, totals, details);
    }
};

// The fingerprints: pages, detail lines and the hash of the pages and totals.
const std::map<QString, QString>& expected()
{
    static const std::map<QString, QString> fingerprints = {
        {QStringLiteral("consolidated-turnover"), QStringLiteral("1 7 c293c531a09d2300")},
        {QStringLiteral("creditors"), QStringLiteral("1 8 b417d5d9446c2318")},
        {QStringLiteral("debtor-invoices"), QStringLiteral("1 1 2ca3c8ba5bb35e08")},
        {QStringLiteral("debtor-payments"), QStringLiteral("1 0 88e643d5546ca123")},
        {QStringLiteral("debtor-statement"), QStringLiteral("1 2 adb8dd48faac921c")},
        {QStringLiteral("discounts"), QStringLiteral("1 5 2c9ff24493a54fef")},
        {QStringLiteral("voids"), QStringLiteral("1 15 d8db059dadd61677")},
        {QStringLiteral("price-overrides"), QStringLiteral("1 4 42687c110dca71f3")},
        {QStringLiteral("waiter-summary"), QStringLiteral("1 14 4182e687e3330c2c")},
        {QStringLiteral("combo-sales"), QStringLiteral("1 9 9d899425a988bc1d")},
        {QStringLiteral("top-items"), QStringLiteral("1 30 3034c1db64ff7f8d")},
        {QStringLiteral("dormant-items"), QStringLiteral("1 25 a1c9fbf2320f20f1")},
        {QStringLiteral("royalty"), QStringLiteral("1 0 50a574d8f1007087")},
        {QStringLiteral("order-types"), QStringLiteral("1 5 459870a9b78cb12b")},
        {QStringLiteral("debtors"), QStringLiteral("1 8 9f4564b9dd5e70de")},
        {QStringLiteral("grv"), QStringLiteral("11 56 02b57132379f816b")},
        {QStringLiteral("invoice-summary"), QStringLiteral("4 188 59175ba1f2618d9c")},
        {QStringLiteral("item-turnover-by-invoice"), QStringLiteral("20 642 6380261a1c535c8f")},
        {QStringLiteral("item-turnover-by-department"), QStringLiteral("2 55 ea4b048232121862")},
        {QStringLiteral("item-turnover"), QStringLiteral("1 55 1c4b91f00768d44f")},
        {QStringLiteral("petty-cash"), QStringLiteral("1 8 1452b346c48c08f8")},
        {QStringLiteral("petty-cash-voucher"), QStringLiteral("1 1 c601752d5778677d")},
        {QStringLiteral("purchases"), QStringLiteral("1 2 22f346ddd8efc9b4")},
        {QStringLiteral("stock-count"), QStringLiteral("1 0 47545799515d63ef")},
        {QStringLiteral("supplier-payments"), QStringLiteral("1 0 cc13c514ee720a2c")},
        {QStringLiteral("sales-vat-by-invoice"), QStringLiteral("4 188 8495b4b33a13c536")},
        {QStringLiteral("sales-vat-by-department"), QStringLiteral("1 11 cfe7b8d873e0df58")},
        {QStringLiteral("sales-vat-summary"), QStringLiteral("1 0 49dc8e00675d5ab9")},
        {QStringLiteral("purchase-vat-summary"), QStringLiteral("1 0 9a21dc33420508b9")},
        {QStringLiteral("vat-return"), QStringLiteral("1 0 64ccc1421e78a840")},
        {QStringLiteral("stock-holding"), QStringLiteral("3 80 18c11ff5e89e5469")},
        {QStringLiteral("reorder"), QStringLiteral("1 32 0b08c5415a411af6")},
        {QStringLiteral("stock-take-sheet"), QStringLiteral("2 80 335463c60e7880f8")},
        {QStringLiteral("adjustment-history"), QStringLiteral("1 0 e387bed70d21e0a1")},
        {QStringLiteral("raw-material-usage-sales"), QStringLiteral("1 25 e2c36afcacba6b19")},
        {QStringLiteral("raw-material-usage-production"), QStringLiteral("1 0 a7e58760a357a422")},
    };
    return fingerprints;
}

// Held or streamed, every report prints as it did, and leaves its form's state
// (zebra toggle, page count) as it did; a second run starts from that state.
TEST_P(StreamingTest, EveryCatalogReportPrintsAsBefore)
{
    for (const ReportEntry& e : ReportCatalog::all()) {
        SCOPED_TRACE(e.cliName.toStdString());
        const ReportDef def = e.build(requestFor(e));
        for (const bool grey : {false, true}) {
            ReportState held{grey, 0}, streamed{grey, 0};
            QString got, gotStreamed;
            VERIFY_SQL(got = fingerprint(def, held));
            VERIFY_SQL(gotStreamed = streamedFingerprint(def, streamed));
            EXPECT_EQ(streamed.zebraGrey, held.zebraGrey);
            EXPECT_EQ(streamed.totalPages, held.totalPages);
            if (grey) { // from the other stripe: the same pages, told apart by the fills only
                EXPECT_EQ(gotStreamed, got);
                continue;
            }
            const auto it = expected().find(e.cliName);
            if (it == expected().end()) {
                ADD_FAILURE() << "no fingerprint for {QStringLiteral(\"" << e.cliName.toStdString()
                              << "\"), QStringLiteral(\"" << got.toStdString() << "\")},";
                continue;
            }
            EXPECT_EQ(got, it->second);
            EXPECT_EQ(gotStreamed, it->second);
        }
    }
}

// The workbook and CSV written as the rows pass hold what the held lines give.
TEST_P(StreamingTest, StreamedCsvAndWorkbookMatchTheHeldOnes)
{
    const ReportEntry* e = ReportCatalog::find(QStringLiteral("invoice-summary"));
    ASSERT_TRUE(e);
    const ReportDef def = e->build(requestFor(*e));
    QTemporaryDir dir;
    ReportState s1, s2;
    PreparedReport held;
    StreamedReport streamed;
    VERIFY_SQL(held = prepareReport(def, s1, db()));
    VERIFY_SQL(streamed = streamReport(def, s2, db()));
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ReportExport::writeCsv(held.result, dir.filePath(QStringLiteral("held.csv")));
    ReportExport::writeCsv(streamed, dir.filePath(QStringLiteral("streamed.csv")));
    const QByteArray csv = read(dir.filePath(QStringLiteral("held.csv")));
    EXPECT_GT(csv.count('\n'), 150);
    EXPECT_EQ(read(dir.filePath(QStringLiteral("streamed.csv"))), csv);
    ReportExport::writeXlsx(held.def, held.result, dir.filePath(QStringLiteral("held.xlsx")));
    ReportExport::writeXlsx(streamed, dir.filePath(QStringLiteral("streamed.xlsx")));
    EXPECT_EQ(unzipped(dir.filePath(QStringLiteral("streamed.xlsx"))),
              unzipped(dir.filePath(QStringLiteral("held.xlsx"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no part files left behind";
}

// A long period's invoices and lines by invoice are read in the invoices'
// own order (SQLite) rather than sorted: the reports print the same.
TEST_P(StreamingTest, LongPeriodsReadInInvoiceOrderPrintTheSame)
{
    for (const char* name : {"item-turnover-by-invoice", "invoice-summary"}) {
        SCOPED_TRACE(name);
        const ReportEntry* e = ReportCatalog::find(QString::fromLatin1(name));
        ASSERT_TRUE(e);
        const int before = SalesReports::invoiceOrderFrom();
        SalesReports::invoiceOrderFrom() = 1; // the demo week counts as long
        const ReportDef def = e->build(requestFor(*e));
        SalesReports::invoiceOrderFrom() = before;
        EXPECT_EQ(def.params.contains(QStringLiteral("firstInvNo")), engine() == Engine::Sqlite);
        ReportState held, streamed;
        QString got, gotStreamed;
        VERIFY_SQL(got = fingerprint(def, held));
        VERIFY_SQL(gotStreamed = streamedFingerprint(def, streamed));
        EXPECT_EQ(got, expected().at(e->cliName));
        EXPECT_EQ(gotStreamed, got);
    }
}

// A report run inside a transaction reads on that transaction's connection:
// its own rows not yet committed are in it, which another connection would miss.
TEST_P(StreamingTest, AReportInsideATransactionSeesItsOwnRows)
{
    ReportDef def;
    def.sql = QStringLiteral("select DeptName from Dept where DeptName = :n");
    def.params = {{QStringLiteral("n"), QStringLiteral("NOT YET COMMITTED")}};
    Transaction tx(db());
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('NOT YET COMMITTED')")));
    ReportRowSource rows;
    VERIFY_SQL(rows = ReportRowSource::stream(def, db()));
    EXPECT_EQ(rows.rowCount(), 1);
}

BRINVOLT_ENGINES(StreamingTest);
} // namespace

#pragma once

#include "data/Database.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <QColor>
#include <QHash>
#include <QPageLayout>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>
#include <vector>

class ResultTable;

// One row of a report's query, read by field name (case-insensitive), with
// the calculated columns of the report added under their keys.
class ReportRow {
public:
    ReportRow() = default;
    ReportRow(std::shared_ptr<const QHash<QString, int>> index, QVector<QVariant> values)
        : m_index(std::move(index)), m_values(std::move(values))
    {
    }
    QVariant value(const QString& name) const;
    double number(const QString& name) const;
    QString text(const QString& name) const;
    bool has(const QString& name) const { return m_index && m_index->contains(name.toLower()); }

private:
    friend class ReportData;
    std::shared_ptr<const QHash<QString, int>> m_index;
    QVector<QVariant> m_values;
};

// The sums of the numeric columns over a group or the whole report, by column key.
class ReportSums {
public:
    double sum(const QString& key) const { return m_sums.value(key.toLower()); }
    int count() const { return m_count; }
    void add(const QString& key, double v) { m_sums[key.toLower()] += v; }
    void countRow() { ++m_count; }
    void clear()
    {
        m_sums.clear();
        m_count = 0;
    }

private:
    QHash<QString, double> m_sums;
    int m_count = 0;
};

// A column of the report: read from a field of the query, or calculated from
// the row. Numbers are summed for the totals; the mask is a number pattern
// (formatNumber) or a date format, empty to print the value as it is.
struct ReportColumn {
    enum class Kind { Text, Number, Date };
    QString key;     // the field it reads, or the name of the calculated value
    QString heading; // column heading; may be empty
    Kind kind = Kind::Text;
    double width = 1.0; // share of the page width
    QString mask;
    Qt::Alignment align = Qt::AlignLeft;
    std::function<QVariant(const ReportRow&)> calc; // calculated column when set

    static ReportColumn text(const QString& key, const QString& heading, double width);
    static ReportColumn number(const QString& key, const QString& heading, double width,
                               const QString& mask = {});
    static ReportColumn date(const QString& key, const QString& heading, double width,
                             const QString& mask = QStringLiteral("dd/MM/yyyy"));
    static ReportColumn calculated(const QString& key, const QString& heading, double width,
                                   const QString& mask, std::function<QVariant(const ReportRow&)> calc);
    QString exportHeading; // the heading of a workbook or CSV column whose printed heading is empty

    // The value as printed with the mask.
    QString format(const QVariant& v) const;
    // The same column with a heading for the exports (its printed heading stays).
    ReportColumn named(const QString& name) const;
    // The heading every exported column has: the printed one, else the export name, else the key.
    QString headingForExport() const;
    // A number as a spreadsheet reads it: the mask's decimals, a point, no grouping ("7106.00").
    QString plainNumber(const QVariant& v) const;
};

// A total printed under a column of a group footer or of the summary: the sum
// of that column unless `compute` says otherwise; the column's mask unless
// `mask` is given.
struct ReportTotal {
    QString key;
    QString mask;
    std::function<QVariant(const ReportSums&)> compute;

    static ReportTotal sum(const QString& key, const QString& mask = {}) { return {key, mask, {}}; }
    static ReportTotal of(const QString& key, const QString& mask,
                          std::function<QVariant(const ReportSums&)> f)
    {
        return {key, mask, std::move(f)};
    }
};

// Rows grouped by a field: a header when its value changes (a text of one or
// more lines), a footer with sub-totals after the group's last line.
struct ReportGroup {
    QString field;
    std::function<QString(const ReportRow&)> header; // the header text; default the field's value
    QString footerCaption;                           // no footer when empty and no totals
    QList<ReportTotal> footerTotals;
    bool headings = false; // the column headings below each group header instead of in the page header
    bool newPage = false;  // each group starts a page of its own (one document per page)
};

// Lines printed below each detail line from a second statement (the master
// row's values bound through `params`), in columns of their own.
struct ReportSubDetail {
    QString sql;
    std::function<Params(const ReportRow&)> params;
    QList<ReportColumn> columns;
};

enum class BandKind {
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetail,
    GroupFooter,
    Summary,
    PageFooter
};

// A band about to be printed. Before-print handlers may change its colour,
// its texts (one per column; page bands: the labels) or hide it.
struct BandPrint {
    BandKind kind;
    int line = -1; // the report line (ReportResult::lines), -1 for the page bands
    int page = 0;
    int totalPages = 0;
    QColor background = Qt::white;
    QStringList texts;
    bool visible = true;
    // Detail lines: per-line styling that text reports decide row by row.
    bool bold = false;
    QVector<Qt::Alignment> align; // per column; empty or 0: the column's own
    QVector<bool> ruleAbove;      // per column: a line above the cell
    QVector<bool> ruleBelow;      // per column: a line below the cell
};

// Rows the program computed itself, printed in place of a statement's rows
// (a reprint built in memory): the field names and the values of each row.
struct ReportRows {
    QStringList fields;
    std::vector<QVector<QVariant>> values;
};

// What a report declares: its statement with bound values, header texts,
// columns, grouping and totals, paper and events. Building one is all a new
// report needs; the data pass and the layout do the rest.
struct ReportDef {
    QString name;             // the form's name, e.g. TfrmItmTurnList
    QString title;            // the title property: preview caption, mail subject, attachment name
    QString titleLine;        // the second header line
    QString businessName;     // the first header line
    QStringList headerLabels; // extra header texts on a line of their own
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QColor zebra = QColor(0xEE, 0xEE, 0xEE); // an invalid colour: no striping
    bool monospaced = false;                 // detail lines in a fixed-pitch font (text reports)

    QString sql;
    Params params;
    std::shared_ptr<const ReportRows>
        rows; // when set, printed instead of the statement's (a text report, rows a builder computed)
    QList<ReportColumn> columns;
    bool columnHeadings = true; // false: a rule under the title instead of the headings strip
    std::optional<ReportGroup> group;
    std::optional<ReportSubDetail> subDetail;
    QString summaryCaption;
    QList<ReportTotal> totals;
    // Values summed for the totals that no column prints (a stock holding: cost x level).
    QList<ReportColumn> summed;
    bool summary = true; // print the summary band
    // Caption and value lines printed below the summary (declarations, VAT blocks).
    std::function<QList<QPair<QString, QString>>(const ReportSums&)> summaryBlock;

    // Events: per report (each layout pass) and per band.
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;
    std::function<void(BandPrint&)> beforeBand;

    int columnIndex(const QString& key) const;
};

// One line of the report's result, as the layout prints it and the exports write it.
struct ReportLine {
    BandKind kind = BandKind::Detail;
    QString caption;          // group header text, footer or summary caption
    QVector<QVariant> values; // per column (sub-detail: per sub-detail column); totals where printed
    QStringList texts;        // the same, formatted as printed
    bool block = false;       // a caption and value line of the summary block (texts holds the value)
};

// The report's rows and totals, independent of pages: what the layout
// renders and what the workbook and CSV exports write.
struct ReportResult {
    QList<ReportColumn> columns;
    QList<ReportColumn> subColumns;
    QList<ReportLine> lines;
    ReportSums totals;
    int detailCount() const;
    // The summary line, or nullptr when the report has none.
    const ReportLine* summary() const;
};

// A pass stopped because the person cancelled the report.
class ReportCancelled : public std::runtime_error {
public:
    ReportCancelled() : std::runtime_error("the report was cancelled") {}
};

// The rows a report prints, read once: the statement's rows in the compact
// form the datasets keep, or the rows the report holds. Every pass walks them
// again and makes its lines as it goes, so no pass holds the lines of the
// whole report. Read-only once read: a pass may walk them on another thread.
class ReportRowSource {
public:
    ReportRowSource() = default;
    // Runs the report's statement (or takes the rows it holds). A report with
    // sub-detail lines has its lines made here, where its database is.
    static ReportRowSource read(const ReportDef& def, Database& db);
    // The same, the statement's rows read on a connection of their own while
    // the caller works on the first ones (the layout shows page 1 after the
    // first rows). Reports with rows of their own or sub-detail lines, and a
    // connection inside a transaction (whose view another connection would
    // not share), are read as read() does.
    static ReportRowSource stream(const ReportDef& def, Database& db);
    // Rows a program computed (a report without sub-detail lines).
    static ReportRowSource held(std::shared_ptr<const ReportRows> rows);

    const QStringList& fields() const { return m_fields; }
    int rowCount() const; // the rows being read: waits for the last
    // True when there is a row `i`, waiting for it while the rows are read;
    // false at the end or when `cancel` is set meanwhile.
    bool waitForRow(int i, const std::atomic<bool>* cancel = nullptr) const;
    QVector<QVariant> row(int i) const;
    // The same into `values`, whose storage is used again when it is big enough;
    // with `wanted`, only the fields flagged (the others null).
    void readRow(int i, QVector<QVariant>& values, const std::vector<bool>* wanted = nullptr) const;

private:
    friend class ReportData;
    QStringList m_fields;
    std::shared_ptr<const ResultTable> m_table;
    std::shared_ptr<const ReportRows> m_held;
    std::shared_ptr<const ReportResult> m_made; // sub-detail reports: the lines as made
};

// Receives the lines of a data pass one by one, in print order.
using ReportLineSink = std::function<void(const ReportLine&)>;

// The data pass: runs the statement (or takes the rows the report holds) and
// yields the lines with group footers and the summary. Database errors reach
// the caller.
class ReportData {
public:
    static ReportResult fetch(const ReportDef& def, Database& db);
    // The same over rows already read (tests, reports fed from a dataset).
    static ReportResult build(const ReportDef& def, const QStringList& fields,
                              const std::vector<QVector<QVariant>>& rows, Database* db = nullptr);
    // The lines one by one to `sink`, none kept; the totals accumulate as the
    // rows pass. Returns the columns and totals (no lines). Throws
    // ReportCancelled when `cancel` is set between two rows. Without
    // `detailTexts` the detail lines come with their values and empty texts
    // (a pass that only counts pages).
    static ReportResult walk(const ReportDef& def, const ReportRowSource& rows, const ReportLineSink& sink,
                             const std::atomic<bool>* cancel = nullptr, bool detailTexts = true);
};

#include "reports/ReportDef.h"

#include "data/RowStream.h"
#include "data/Values.h"
#include "reports/CellText.h"
#include "reports/Format.h"

#include "data/ResultTable.h"

#include <array>
#include <bit>
#include <cmath>

namespace {
// The places of the names last looked up on this thread. A calculated column
// asks for the same few names on every row; a name whose characters are those
// of a name looked up before (the same literal, or text this cache holds a
// reference to, which therefore cannot change) is found without hashing it.
// The index is held too, so that its address is not another index's.
class RecentNames {
public:
    int find(const std::shared_ptr<const QHash<QString, int>>& index, const QString& name)
    {
        if (m_index != index) {
            m_index = index;
            m_used = 0;
        }
        for (int k = 0; k < m_used; ++k)
            if (m_names[k].constData() == name.constData() && m_names[k].size() == name.size())
                return m_places[k];
        auto it = index->constFind(name); // the name as written, else lower-cased
        if (it == index->cend())
            it = index->constFind(name.toLower());
        const int place = it == index->cend() ? -1 : *it;
        const int k = m_used < kSize ? m_used++ : int(m_next++ % kSize);
        m_names[k] = name;
        m_places[k] = place;
        return place;
    }

private:
    static constexpr int kSize = 8;
    std::shared_ptr<const QHash<QString, int>> m_index;
    std::array<QString, kSize> m_names;
    std::array<int, kSize> m_places{};
    int m_used = 0;
    unsigned m_next = 0;
};
} // namespace

QVariant ReportRow::value(const QString& name) const
{
    if (!m_index)
        return {};
    thread_local RecentNames recent;
    const int i = recent.find(m_index, name);
    return i < 0 || i >= m_values.size() ? QVariant() : m_values.at(i);
}

double ReportRow::number(const QString& name) const
{
    return Values::toDouble(value(name));
}

QString ReportRow::text(const QString& name) const
{
    return Values::toString(value(name));
}

ReportColumn ReportColumn::named(const QString& name) const
{
    ReportColumn c = *this;
    c.exportHeading = name;
    return c;
}

QString ReportColumn::headingForExport() const
{
    if (!heading.trimmed().isEmpty())
        return heading.trimmed();
    return exportHeading.isEmpty() ? key : exportHeading;
}

QString ReportColumn::plainNumber(const QVariant& v) const
{
    const double d = Values::toDouble(v);
    if (mask.isEmpty())
        return QString::number(d, 'g', 15);
    const int point = int(mask.indexOf(u'.'));
    int decimals = 0;
    for (int i = point + 1; point >= 0 && i < mask.size(); ++i)
        decimals += mask[i] == u'0' || mask[i] == u'#';
    return QString::number(d, 'f', decimals);
}

ReportColumn ReportColumn::text(const QString& key, const QString& heading, double width)
{
    ReportColumn c;
    c.key = key;
    c.heading = heading;
    c.width = width;
    return c;
}

ReportColumn ReportColumn::number(const QString& key, const QString& heading, double width,
                                  const QString& mask)
{
    ReportColumn c = text(key, heading, width);
    c.kind = Kind::Number;
    c.mask = mask;
    c.align = Qt::AlignRight;
    return c;
}

ReportColumn ReportColumn::date(const QString& key, const QString& heading, double width, const QString& mask)
{
    ReportColumn c = text(key, heading, width);
    c.kind = Kind::Date;
    c.mask = mask;
    return c;
}

ReportColumn ReportColumn::calculated(const QString& key, const QString& heading, double width,
                                      const QString& mask, std::function<QVariant(const ReportRow&)> calc)
{
    ReportColumn c = number(key, heading, width, mask);
    c.calc = std::move(calc);
    return c;
}

QString ReportColumn::format(const QVariant& v) const
{
    if (v.isNull() && kind != Kind::Number)
        return {};
    switch (kind) {
    case Kind::Number: {
        const double d = Values::toDouble(v);
        if (!mask.isEmpty())
            return formatNumber(mask, d);
        // A whole number (a quantity) has no other digits to show: written directly.
        if (std::abs(d) < 1e14 && d == std::trunc(d) && !(d == 0 && std::signbit(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case Kind::Date: {
        // A date-time text as SQLite gives it: the date read directly when the mask shows no time.
        if (v.typeId() == QMetaType::QString && !mask.contains(u'H') && v.toString().size() >= 10) {
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            if (d.isValid())
                return d.toString(mask);
        }
        const QDateTime dt = Values::toDateTime(v);
        return dt.isValid() ? dt.toString(mask) : Values::toString(v);
    }
    case Kind::Text:
        break;
    }
    return Values::toString(v);
}

int ReportDef::columnIndex(const QString& key) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportResult::detailCount() const
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const ReportLine& l) { return l.kind == BandKind::Detail; }));
}

const ReportLine* ReportResult::summary() const
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->kind == BandKind::Summary)
            return &*it;
    return nullptr;
}

namespace {
// The field names of a row and its calculated columns, lower-cased (as
// ReportRow looks them up) and as written (found without lower-casing,
// giving the same place). Returns the row's width.
int indexFields(const ReportDef& def, const QStringList& fields, QHash<QString, int>& index)
{
    for (int i = 0; i < fields.size(); ++i)
        index.insert(fields.at(i).toLower(), i);
    int width = int(fields.size());
    for (const QList<ReportColumn>* list : {&def.columns, &def.summed})
        for (const ReportColumn& c : *list)
            if (c.calc && !index.contains(c.key.toLower()))
                index.insert(c.key.toLower(), width++);
    QStringList written = fields;
    for (const QList<ReportColumn>* list : {&def.columns, &def.summed})
        for (const ReportColumn& c : *list)
            if (c.calc)
                written << c.key;
    for (const QString& name : std::as_const(written))
        index.insert(name, index.value(name.toLower()));
    return width;
}

// Builds lines from rows: detail values, group breaks and totals. The
// columns' texts are remembered (CellTexts), so a value that comes again (a
// date, a rate, a price) is not formatted again.
class Builder {
public:
    Builder(const ReportDef& def, const QStringList& fields, Database* db, ReportLineSink sink)
        : m_def(def), m_db(db), m_sink(std::move(sink)), m_texts(def.columns)
    {
        auto index = std::make_shared<QHash<QString, int>>();
        m_width = indexFields(def, fields, *index);
        m_index = index;
        for (const QList<ReportColumn>* list : {&def.columns, &def.summed})
            for (const ReportColumn& c : *list) {
                m_columnAt << index->value(c.key.toLower(), -1);
                m_numeric << (c.kind == ReportColumn::Kind::Number);
                m_sumKeys << c.key.toLower();
            }
        if (def.group)
            m_groupAt = index->value(def.group->field.toLower(), -1);
        m_groupSums.fill(0.0, m_columnAt.size());
        m_totalSums.fill(0.0, m_columnAt.size());
        m_result.columns = def.columns;
        if (def.subDetail)
            m_result.subColumns = def.subDetail->columns;
        for (int c = 0; c < def.columns.size(); ++c)
            m_taken << (!def.subDetail && m_columnAt.at(c) >= 0 && m_columnAt.count(m_columnAt.at(c)) == 1);
        if (def.group)
            m_footerTotals = prepared(def.group->footerTotals);
        m_summaryTotals = prepared(def.totals);
    }

    void setDetailTexts(bool on) { m_detailTexts = on; }

    // The next row; its values are the builder's to change (the calculated
    // columns go in, a printed value may be taken out).
    void add(QVector<QVariant>& values)
    {
        values.resize(m_width);
        for (int c = 0; c < m_columnAt.size(); ++c)
            if (const ReportColumn& col = column(c); col.calc && m_columnAt.at(c) >= 0) {
                QVariant v = col.calc(ReportRow(m_index, values));
                values[m_columnAt.at(c)] = std::move(v);
            }
        addSummed(values);
        groupBreak(values);
        const int n = int(m_def.columns.size());
        m_line.kind = BandKind::Detail;
        m_line.values.resize(n);
        m_line.texts.resize(n);
        for (int c = 0; c < n; ++c) {
            const int at = m_columnAt.at(c);
            const QVariant& v = at >= 0 ? values.at(at) : m_null;
            if (m_numeric.at(c)) {
                const double d = Values::toDouble(v);
                m_groupSums[c] += d;
                m_totalSums[c] += d;
                if (m_detailTexts)
                    m_line.texts[c] = m_texts.number(c, d);
            } else if (m_detailTexts) {
                m_line.texts[c] = m_texts.text(c, v);
            }
            if (m_taken.at(c))
                m_line.values[c].swap(values[at]);
            else
                m_line.values[c] = v;
        }
        ++m_groupCount;
        ++m_totalCount;
        m_sink(m_line);
        addSubDetail(values);
    }

    ReportResult finish()
    {
        closeGroup();
        m_result.totals = sums(m_totalSums, m_totalCount);
        if (m_def.summary) {
            ReportLine line;
            totalsLine(line, BandKind::Summary, m_def.summaryCaption, m_summaryTotals, m_totalSums,
                       m_totalCount, &m_result.totals);
            m_sink(line);
        }
        if (m_def.summaryBlock)
            for (const auto& [caption, value] : m_def.summaryBlock(m_result.totals)) {
                ReportLine l;
                l.kind = BandKind::Summary;
                l.caption = caption;
                l.texts = QStringList{value};
                l.values = {value};
                l.block = true;
                m_sink(l);
            }
        return std::move(m_result);
    }

private:
    // A printed column, or past them one of the values only summed.
    const ReportColumn& column(int c) const
    {
        const int printed = int(m_def.columns.size());
        return c < printed ? m_def.columns.at(c) : m_def.summed.at(c - printed);
    }

    void addSummed(const QVector<QVariant>& values)
    {
        for (int c = int(m_def.columns.size()); c < m_columnAt.size(); ++c) {
            const double d = m_columnAt.at(c) >= 0 ? Values::toDouble(values.at(m_columnAt.at(c))) : 0.0;
            m_groupSums[c] += d;
            m_totalSums[c] += d;
        }
    }

    // A total with its column, printed as a number with the total's mask or the column's.
    struct Total {
        const ReportTotal* total;
        int column;
        int cell;            // its place in m_totalTexts
        QVector<int> summed; // the summed columns of its key (the sum read without the sums' table)
    };

    QList<Total> prepared(const QList<ReportTotal>& totals)
    {
        QList<Total> out;
        for (const ReportTotal& t : totals) {
            const int i = m_def.columnIndex(t.key);
            if (i < 0)
                continue;
            ReportColumn c = m_def.columns.at(i);
            c.kind = ReportColumn::Kind::Number;
            if (!t.mask.isEmpty())
                c.mask = t.mask;
            QVector<int> summed;
            for (int k = 0; k < m_columnAt.size(); ++k)
                if (m_numeric.at(k) && m_sumKeys.at(k) == t.key.toLower())
                    summed << k;
            out << Total{&t, i, m_totalTexts.add(c), summed};
        }
        return out;
    }

    void groupBreak(const QVector<QVariant>& values)
    {
        if (!m_def.group)
            return;
        const QVariant& key = m_groupAt >= 0 ? values.at(m_groupAt) : m_null;
        if (m_inGroup && key == m_groupKey)
            return;
        closeGroup();
        m_inGroup = true;
        m_groupKey = key;
        ReportLine header;
        header.kind = BandKind::GroupHeader;
        header.caption =
            m_def.group->header ? m_def.group->header(ReportRow(m_index, values)) : Values::toString(key);
        m_sink(header);
    }

    void closeGroup()
    {
        if (!m_inGroup)
            return;
        m_inGroup = false;
        const ReportGroup& g = *m_def.group;
        if (!g.footerCaption.isEmpty() || !g.footerTotals.isEmpty()) {
            totalsLine(m_footer, BandKind::GroupFooter, g.footerCaption, m_footerTotals, m_groupSums,
                       m_groupCount, nullptr);
            m_sink(m_footer);
        }
        m_groupSums.fill(0.0);
        m_groupCount = 0;
    }

    // The totals into `line`, whose other cells stay empty (a group footer's
    // line is filled again for each group). The sums by key are made only for
    // a total that computes its value from them.
    void totalsLine(ReportLine& line, BandKind kind, const QString& caption, const QList<Total>& totals,
                    const QVector<double>& byColumn, int count, const ReportSums* known)
    {
        line.kind = kind;
        line.caption = caption;
        line.values.resize(m_def.columns.size());
        line.texts.resize(m_def.columns.size());
        std::optional<ReportSums> made;
        for (const Total& t : totals) {
            if (t.total->compute) {
                if (!known && !made)
                    made = sums(byColumn, count);
                line.values[t.column] = t.total->compute(known ? *known : *made);
                line.texts[t.column] = m_totalTexts.text(t.cell, line.values.at(t.column));
            } else {
                double sum = 0.0;
                for (const int c : t.summed)
                    sum += byColumn.at(c);
                line.values[t.column] = sum;
                line.texts[t.column] = m_totalTexts.number(t.cell, sum);
            }
        }
    }

    ReportSums sums(const QVector<double>& byColumn, int count) const
    {
        ReportSums out;
        for (int c = 0; c < m_columnAt.size(); ++c)
            if (m_numeric.at(c))
                out.add(m_sumKeys.at(c), byColumn.at(c));
        for (int i = 0; i < count; ++i)
            out.countRow();
        return out;
    }

    void addSubDetail(const QVector<QVariant>& values)
    {
        if (!m_def.subDetail || !m_db)
            return;
        const ReportSubDetail& s = *m_def.subDetail;
        auto rows = m_db->select(s.sql, s.params ? s.params(ReportRow(m_index, values)) : Params());
        while (rows.next()) {
            ReportLine line;
            line.kind = BandKind::SubDetail;
            for (const ReportColumn& c : s.columns) {
                const QVariant v = rows.value(c.key);
                line.values << v;
                line.texts << c.format(v);
            }
            m_sink(line);
        }
    }

    const ReportDef& m_def;
    Database* m_db;
    ReportLineSink m_sink;
    std::shared_ptr<const QHash<QString, int>> m_index;
    int m_width = 0; // the row's fields and calculated columns
    ReportResult m_result;
    QVector<int> m_columnAt; // each column's place in the row, then each summed value's
    QVector<bool> m_numeric; // each column summed, then each summed value (summed when a number)
    QStringList m_sumKeys;   // each column's key in the sums, then each summed value's
    // Each printed column whose value no one reads after its line is made: the
    // line takes it from the row instead of copying it (the row is read again).
    QVector<bool> m_taken;
    int m_groupAt = -1; // the group field's place in the row
    QList<Total> m_footerTotals, m_summaryTotals;
    CellTexts m_totalTexts; // the totals' texts, each total a cell of its own
    ReportLine m_footer;    // the group footer, filled again for each group
    CellTexts m_texts;
    ReportLine m_line;         // the detail line, made again for each row
    bool m_detailTexts = true; // false: detail lines without their texts
    const QVariant m_null;
    QVector<double> m_groupSums, m_totalSums;
    int m_groupCount = 0, m_totalCount = 0;
    bool m_inGroup = false;
    QVariant m_groupKey;
};
} // namespace

namespace {
// The fields a pass reads of each row: those of the columns, the summed
// values and the group, unless code of the report reads the row itself (a
// calculated column, a group header), which may ask for any field.
std::optional<std::vector<bool>> fieldsRead(const ReportDef& def, const QStringList& fields)
{
    if (def.group && def.group->header)
        return std::nullopt;
    QStringList keys;
    for (const QList<ReportColumn>* list : {&def.columns, &def.summed})
        for (const ReportColumn& c : *list) {
            if (c.calc)
                return std::nullopt;
            keys << c.key;
        }
    if (def.group)
        keys << def.group->field;
    std::vector<bool> wanted(std::size_t(fields.size()), false);
    for (int i = 0; i < fields.size(); ++i)
        wanted[std::size_t(i)] = keys.contains(fields.at(i), Qt::CaseInsensitive);
    return wanted;
}

// The lines of a pass kept in a result: what the callers that want them all get.
ReportResult collected(const std::function<ReportResult(const ReportLineSink&)>& pass)
{
    QList<ReportLine> lines;
    ReportResult result = pass([&lines](const ReportLine& l) { lines << l; });
    result.lines = std::move(lines);
    return result;
}
} // namespace

ReportResult ReportData::build(const ReportDef& def, const QStringList& fields,
                               const std::vector<QVector<QVariant>>& rows, Database* db)
{
    return collected([&](const ReportLineSink& sink) {
        Builder b(def, fields, db, sink);
        for (QVector<QVariant> r : rows)
            b.add(r);
        return b.finish();
    });
}

ReportResult ReportData::fetch(const ReportDef& def, Database& db)
{
    const ReportRowSource rows = ReportRowSource::read(def, db);
    return collected([&](const ReportLineSink& sink) { return walk(def, rows, sink); });
}

ReportResult ReportData::walk(const ReportDef& def, const ReportRowSource& rows, const ReportLineSink& sink,
                              const std::atomic<bool>* cancel, bool detailTexts)
{
    const auto stopHere = [cancel] {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw ReportCancelled();
    };
    if (rows.m_made) { // made where the database is; handed on as made
        for (const ReportLine& l : rows.m_made->lines) {
            stopHere();
            sink(l);
        }
        ReportResult r = *rows.m_made;
        r.lines.clear();
        return r;
    }
    Builder b(def, rows.fields(), nullptr, sink);
    b.setDetailTexts(detailTexts);
    const std::optional<std::vector<bool>> wanted = fieldsRead(def, rows.fields());
    QVector<QVariant> values; // one row's, filled again for each
    for (int i = 0; rows.waitForRow(i, cancel); ++i) {
        if ((i & 63) == 0)
            stopHere();
        rows.readRow(i, values, wanted ? &*wanted : nullptr);
        b.add(values);
    }
    stopHere(); // the rows may have ended by the wait being cancelled
    return b.finish();
}

ReportRowSource ReportRowSource::held(std::shared_ptr<const ReportRows> rows)
{
    ReportRowSource s;
    s.m_fields = rows->fields;
    s.m_held = std::move(rows);
    return s;
}

ReportRowSource ReportRowSource::read(const ReportDef& def, Database& db)
{
    ReportRowSource s;
    if (def.rows) {
        s = held(def.rows);
    } else {
        s.m_table = db.fetchAll(def.sql, def.params);
        for (int i = 0; i < s.m_table->columnCount(); ++i)
            s.m_fields << s.m_table->columnName(i);
    }
    if (!def.subDetail)
        return s;
    // The second statement runs for every row: the lines are made here, where the database is.
    ReportRowSource made;
    made.m_made = std::make_shared<const ReportResult>(collected([&](const ReportLineSink& sink) {
        Builder b(def, s.fields(), &db, sink);
        QVector<QVariant> values;
        for (int i = 0; i < s.rowCount(); ++i) {
            s.readRow(i, values);
            b.add(values);
        }
        return b.finish();
    }));
    return made;
}

ReportRowSource ReportRowSource::stream(const ReportDef& def, Database& db)
{
    if (def.rows || def.subDetail || db.inTransaction())
        return read(def, db);
    ReportRowSource s;
    // A grouping statement gives its first row only once every row is grouped.
    const bool groups = def.sql.contains(QLatin1String("group by"), Qt::CaseInsensitive);
    s.m_table = RowStream::start(db.url(), def.sql, def.params,
                                 groups ? RowStream::Plan::AllRows : RowStream::Plan::FirstRows);
    for (int i = 0; i < s.m_table->columnCount(); ++i)
        s.m_fields << s.m_table->columnName(i);
    return s;
}

bool ReportRowSource::waitForRow(int i, const std::atomic<bool>* cancel) const
{
    if (m_table)
        return m_table->waitForRow(i, cancel);
    return i < rowCount();
}

int ReportRowSource::rowCount() const
{
    if (m_table)
        return m_table->rowCount();
    return m_held ? int(m_held->values.size()) : 0;
}

QVector<QVariant> ReportRowSource::row(int i) const
{
    QVector<QVariant> v;
    readRow(i, v);
    return v;
}

void ReportRowSource::readRow(int i, QVector<QVariant>& values, const std::vector<bool>* wanted) const
{
    if (m_held) {
        values = m_held->values.at(size_t(i));
        return;
    }
    values.resize(m_fields.size());
    m_table->readRow(i, values.data(), wanted);
}

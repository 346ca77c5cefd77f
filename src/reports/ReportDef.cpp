#include "reports/ReportDef.h"

#include "data/Values.h"
#include "reports/Format.h"

QVariant ReportRow::value(const QString& name) const
{
    if (!m_index)
        return {};
    const int i = m_index->value(name.toLower(), -1);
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
        return mask.isEmpty() ? QString::number(d, 'g', 15) : FormatFloat(mask, d);
    }
    case Kind::Date: {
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
// Builds lines from rows: detail values, group breaks and totals.
class Builder {
public:
    Builder(const ReportDef& def, const QStringList& fields, Database* db) : m_def(def), m_db(db)
    {
        auto index = std::make_shared<QHash<QString, int>>();
        for (int i = 0; i < fields.size(); ++i)
            index->insert(fields.at(i).toLower(), i);
        m_fieldCount = int(fields.size());
        for (const ReportColumn& c : def.columns)
            if (c.calc && !index->contains(c.key.toLower()))
                index->insert(c.key.toLower(), int(index->size()));
        m_index = index;
        m_result.columns = def.columns;
        if (def.subDetail)
            m_result.subColumns = def.subDetail->columns;
    }

    void add(const QVector<QVariant>& raw)
    {
        QVector<QVariant> values = raw;
        values.resize(m_index->size());
        ReportRow row(m_index, values);
        for (const ReportColumn& c : m_def.columns)
            if (c.calc) {
                values[m_index->value(c.key.toLower())] = c.calc(row);
                row = ReportRow(m_index, values);
            }
        groupBreak(row);
        ReportLine line;
        line.kind = BandKind::Detail;
        for (const ReportColumn& c : m_def.columns) {
            const QVariant v = row.value(c.key);
            line.values << v;
            line.texts << c.format(v);
            if (c.kind == ReportColumn::Kind::Number) {
                m_group.add(c.key, Values::toDouble(v));
                m_result.totals.add(c.key, Values::toDouble(v));
            }
        }
        m_group.countRow();
        m_result.totals.countRow();
        m_result.lines << line;
        addSubDetail(row);
    }

    ReportResult finish()
    {
        closeGroup();
        if (m_def.summary)
            m_result.lines << totalsLine(BandKind::Summary, m_def.summaryCaption, m_def.totals,
                                         m_result.totals);
        return std::move(m_result);
    }

private:
    void groupBreak(const ReportRow& row)
    {
        if (!m_def.group)
            return;
        const QVariant key = row.value(m_def.group->field);
        if (m_inGroup && key == m_groupKey)
            return;
        closeGroup();
        m_inGroup = true;
        m_groupKey = key;
        ReportLine header;
        header.kind = BandKind::GroupHeader;
        header.caption = m_def.group->header ? m_def.group->header(row) : Values::toString(key);
        m_result.lines << header;
    }

    void closeGroup()
    {
        if (!m_inGroup)
            return;
        m_inGroup = false;
        const ReportGroup& g = *m_def.group;
        if (!g.footerCaption.isEmpty() || !g.footerTotals.isEmpty())
            m_result.lines << totalsLine(BandKind::GroupFooter, g.footerCaption, g.footerTotals, m_group);
        m_group.clear();
    }

    ReportLine totalsLine(BandKind kind, const QString& caption, const QList<ReportTotal>& totals,
                          const ReportSums& sums) const
    {
        ReportLine line;
        line.kind = kind;
        line.caption = caption;
        line.values.resize(m_def.columns.size());
        for (int i = 0; i < m_def.columns.size(); ++i)
            line.texts << QString();
        for (const ReportTotal& t : totals) {
            const int i = m_def.columnIndex(t.key);
            if (i < 0)
                continue;
            const QVariant v = t.compute ? t.compute(sums) : QVariant(sums.sum(t.key));
            ReportColumn c = m_def.columns.at(i);
            c.kind = ReportColumn::Kind::Number;
            if (!t.mask.isEmpty())
                c.mask = t.mask;
            line.values[i] = v;
            line.texts[i] = c.format(v);
        }
        return line;
    }

    void addSubDetail(const ReportRow& row)
    {
        if (!m_def.subDetail || !m_db)
            return;
        const ReportSubDetail& s = *m_def.subDetail;
        auto rows = m_db->select(s.sql, s.params ? s.params(row) : Params());
        while (rows.next()) {
            ReportLine line;
            line.kind = BandKind::SubDetail;
            for (const ReportColumn& c : s.columns) {
                const QVariant v = rows.value(c.key);
                line.values << v;
                line.texts << c.format(v);
            }
            m_result.lines << line;
        }
    }

    const ReportDef& m_def;
    Database* m_db;
    std::shared_ptr<const QHash<QString, int>> m_index;
    int m_fieldCount = 0;
    ReportResult m_result;
    ReportSums m_group;
    bool m_inGroup = false;
    QVariant m_groupKey;
};
} // namespace

ReportResult ReportData::build(const ReportDef& def, const QStringList& fields,
                               const std::vector<QVector<QVariant>>& rows, Database* db)
{
    Builder b(def, fields, db);
    for (const auto& r : rows)
        b.add(r);
    return b.finish();
}

ReportResult ReportData::fetch(const ReportDef& def, Database& db)
{
    auto rows = db.select(def.sql, def.params);
    QStringList fields;
    for (int i = 0; i < rows.columnCount(); ++i)
        fields << rows.columnName(i);
    std::vector<QVector<QVariant>> all;
    while (rows.next()) {
        QVector<QVariant> v(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            v[i] = rows.value(i);
        all.push_back(std::move(v));
    }
    return build(def, fields, all, &db);
}

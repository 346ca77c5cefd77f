/*
 * Imports a spreadsheet into the table a SheetEntity describes, and exports that table back out.
 * prepare maps the header captions to fields and loads the rows on file by key. It then sorts each
 * data row into added, changed, unchanged or refused without writing anything. apply writes a
 * prepared result in one transaction, updates first, and logs its summary. The helpers compare
 * values as the spreadsheet shows them, so a difference hidden by a field's decimals counts as
 * unchanged.
 */
#include "reports/TableImport.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/TDM.h"
#include "data/Values.h"

#include <cmath>
#include <optional>
#include <QHash>
#include <QRegularExpression>

namespace {
using Kind = SheetField::Kind;

// A cell that could not be taken: the refusal's message.
struct CellError {
    QString message;
};

QString quoted(const QString& t)
{
    return u'"' + t + u'"';
}

bool isNumber(Kind k)
{
    // Kept fields print and export with their decimals just like Number fields.
    return k == Kind::Number || k == Kind::Kept;
}

// A stored value as the spreadsheet shows it.
QString shown(const SheetField& f, const QVariant& v)
{
    // A null flag is not shown as empty. It still goes through toBool and shows as Yes or No.
    if (v.isNull() && f.kind != Kind::Flag)
        return {};
    switch (f.kind) {
    case Kind::Number:
    case Kind::Kept:
        return QString::number(Values::toDouble(v), 'f', f.decimals);
    case Kind::Integer:
        return QString::number(Values::toInt(v));
    case Kind::Flag:
        return Values::toBool(v) ? QStringLiteral("Yes") : QStringLiteral("No");
    case Kind::Choice:
        // An indexed choice stores the choice's position as text. Text that is not a number shows
        // the first choice. A number out of range is clamped: with three choices, "7" shows the
        // third and "-1" the first.
        if (f.indexed) {
            bool ok = false;
            const int i = Values::toString(v).trimmed().toInt(&ok);
            return f.choices.value(ok ? qBound(0, i, int(f.choices.size()) - 1) : 0);
        }
        return Values::toString(v);
    case Kind::Text:
        break;
    }
    return Values::toString(v);
}

// What is exported: numbers as numbers, everything else as shown.
QVariant exported(const SheetField& f, const QVariant& v)
{
    // Integers are exported as qlonglong and numbers as double. Nulls and other kinds are exported
    // as their shown text.
    if (v.isNull() || !(isNumber(f.kind) || f.kind == Kind::Integer))
        return shown(f, v);
    return f.kind == Kind::Integer ? QVariant(qlonglong(Values::toInt(v))) : QVariant(Values::toDouble(v));
}

// Whether two stored values are the same as far as the field shows them.
bool same(const SheetField& f, const QVariant& a, const QVariant& b)
{
    // Text is compared as stored, without trimming, so a trailing space is a change.
    if (f.kind == Kind::Text)
        return Values::toString(a) == Values::toString(b);
    // For numbers, null and 0 differ. Non-null values compare by shown text: with 2 decimals,
    // 1.004 and 1.0 both show "1.00" and count as the same.
    if (a.isNull() != b.isNull() && f.kind != Kind::Flag)
        return false;
    return shown(f, a) == shown(f, b);
}

std::optional<double> parseNumber(const QString& t, bool whole)
{
    // Accepts "12", "-3.", ".5" and "+1.25". Rejects "1,5", "1e3" and any empty text. The integer
    // pattern allows only a sign and digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    if (!(whole ? integer : decimal).match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

// A number cell: refused when it is not a number written with a point, or
// when it does not fit the column.
QVariant numberCell(const SheetField& f, const QString& t, const QString& table)
{
    // An empty cell becomes a null value rather than 0.
    if (t.isEmpty())
        return {};
    const bool whole = f.kind == Kind::Integer;
    const std::optional<double> v = parseNumber(t, whole);
    if (!v)
        throw CellError{quoted(f.caption) + QStringLiteral(": ") + quoted(t) +
                        (whole ? QStringLiteral(" is not a whole number")
                               : QStringLiteral(" is not a number (decimals are written with a point)"))};
    const ColumnDef* col = Schema::findColumn(table, f.column);
    // Whole numbers must fit in 32 bits. Numeric columns allow size minus scale digits before the
    // point: size 9 and scale 2 give 10^7, so 9999999.99 fits and 10000000 is refused. Other
    // columns are capped at 1e15.
    const double limit =
        whole ? 2147483647.0
              : (col && col->kind == ColumnKind::Numeric ? std::pow(10.0, col->size - col->scale) : 1e15);
    if (std::fabs(*v) >= limit)
        throw CellError{quoted(f.caption) + QStringLiteral(": ") + quoted(t) +
                        QStringLiteral(" is too large")};
    // The integer pattern allows no fraction, so this conversion drops nothing.
    if (whole)
        return qlonglong(*v);
    const double scale = std::pow(10.0, f.decimals);
    // Rounds to the field's decimals. For example, 3.14159 with 2 decimals becomes 3.14.
    return std::round(*v * scale) / scale;
}

QVariant choiceCell(const SheetField& f, const QString& t)
{
    // Matching ignores case and stores the list's spelling. With choices Retail and Trade,
    // "retail" stores "Retail", or "0" when the field is indexed.
    for (int i = 0; i < f.choices.size(); ++i)
        if (f.choices.at(i).compare(t, Qt::CaseInsensitive) == 0)
            return f.indexed ? QVariant(QString::number(i)) : QVariant(f.choices.at(i));
    throw CellError{quoted(f.caption) + QStringLiteral(": ") + quoted(t) + QStringLiteral(" is not one of ") +
                    f.choices.join(QStringLiteral(", "))};
}

QVariant flagCell(const SheetField& f, const QString& t)
{
    static const QStringList yes{QStringLiteral("yes"), QStringLiteral("y"), QStringLiteral("1"),
                                 QStringLiteral("true")};
    // An empty cell counts as No, so a flag is never left null by an import.
    static const QStringList no{QString(), QStringLiteral("no"), QStringLiteral("n"), QStringLiteral("0"),
                                QStringLiteral("false")};
    if (yes.contains(t.toLower()))
        return true;
    if (no.contains(t.toLower()))
        return false;
    throw CellError{quoted(f.caption) + QStringLiteral(": ") + quoted(t) +
                    QStringLiteral(" is not Yes or No")};
}

// The value a cell's text stands for; throws CellError when it cannot be taken.
QVariant cellValue(const SheetField& f, const QString& cell, const QString& table)
{
    // Every kind is trimmed before it is parsed or stored.
    const QString t = cell.trimmed();
    switch (f.kind) {
    case Kind::Number:
    case Kind::Kept:
    case Kind::Integer:
        return numberCell(f, t, table);
    case Kind::Flag:
        return flagCell(f, t);
    case Kind::Choice:
        return choiceCell(f, t);
    case Kind::Text:
        break;
    }
    // The length is checked after trimming, and a length of 0 means no limit. Upper-casing happens
    // after the check.
    if (f.length > 0 && t.size() > f.length)
        throw CellError{quoted(f.caption) + QStringLiteral(" is longer than %1 characters").arg(f.length)};
    return f.upper ? t.toUpper() : t;
}

// The header row: which field each column fills (nullptr for none).
QList<const SheetField*> mapHeader(const SheetEntity& e, const QStringList& header)
{
    QList<const SheetField*> map;
    // One entry is pushed per header cell, so map's indexes line up with the row's cell indexes. A
    // blank caption maps to nullptr and its column is ignored.
    for (const QString& h : header) {
        const QString caption = h.trimmed();
        const SheetField* found = nullptr;
        // The loop does not stop at a match. If two fields share a caption, the last one wins.
        for (const SheetField& f : e.fields)
            if (f.caption.compare(caption, Qt::CaseInsensitive) == 0)
                found = &f;
        if (!found && !caption.isEmpty())
            throw CellError{QStringLiteral("unknown column ") + quoted(caption)};
        if (found && map.contains(found))
            throw CellError{QStringLiteral("the column ") + quoted(caption) +
                            QStringLiteral(" is there twice")};
        map << found;
    }
    // Compares by address, so e.key() must refer to an element of e.fields. A file without the key
    // column is refused before any row is read.
    if (!map.contains(&e.key()))
        throw CellError{QStringLiteral("the column ") + quoted(e.key().caption) +
                        QStringLiteral(" is missing")};
    return map;
}

QString columnList(const SheetEntity& e)
{
    // The identity comes first and then each field in order. rowsOnFile and exportTo read field i
    // at result index i + 1.
    QStringList cols{e.identity};
    for (const SheetField& f : e.fields)
        cols << f.column;
    return cols.join(QStringLiteral(", "));
}

// The rows on file, by key: the identity and every field's column.
QHash<QString, QVariantMap> rowsOnFile(Database& db, const SheetEntity& e)
{
    QHash<QString, QVariantMap> rows;
    Database::Rows r = db.select(QStringLiteral("select %1 from %2").arg(columnList(e), e.table));
    while (r.next()) {
        QVariantMap row;
        row.insert(e.identity, r.value(0));
        for (int i = 0; i < e.fields.size(); ++i)
            row.insert(e.fields.at(i).column, r.value(i + 1));
        // The key column's value as text is what file() looks up with each spreadsheet row's key.
        const QString key = Values::toString(row.value(e.key().column));
        if (!rows.contains(key)) // a key on file twice: the first row is the one updated
            rows.insert(key, row);
    }
    return rows;
}

// A row of whitespace-only cells is skipped. It is neither counted nor refused.
bool blank(const QStringList& cells)
{
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Checks one spreadsheet row and files it as added, changed or unchanged.
class RowCheck {
public:
    // Every row on file is loaded once, here. Each later lookup reads this snapshot.
    RowCheck(Database& db, const SheetEntity& e, QList<const SheetField*> columns, ImportResult& result)
        : m_db(db), m_e(e), m_columns(std::move(columns)), m_result(result), m_onFile(rowsOnFile(db, e))
    {
    }

    void take(const SheetRow& row)
    {
        if (blank(row.cells))
            return;
        try {
            file(row.number, values(row));
        } catch (const CellError& refused) {
            // mapHeader ensures the key column is mapped, so this finds the raw key cell. It is
            // upper-cased like the stored key when the key field requires it.
            const QString key = row.cells.value(m_columns.indexOf(&m_e.key())).trimmed();
            m_result.refused << ImportRefusal{row.number, refused.message,
                                              m_e.key().upper ? key.toUpper() : key};
        }
    }

private:
    QVariantMap values(const SheetRow& row) const
    {
        QVariantMap file;
        // Columns mapped to no field are skipped. A row shorter than the header reads its missing
        // cells as empty.
        for (int c = 0; c < m_columns.size(); ++c)
            if (const SheetField* f = m_columns.at(c))
                file.insert(f->column, cellValue(*f, row.cells.value(c), m_e.table));
        return file;
    }

    void file(int number, const QVariantMap& file)
    {
        // A key already used by an earlier row refuses this row and names the earlier row. Empty
        // keys are not checked against each other.
        const QString key = Values::toString(file.value(m_e.key().column));
        if (!key.isEmpty() && m_seen.contains(key))
            throw CellError{quoted(m_e.key().caption) + QStringLiteral(" ") + quoted(key) +
                            QStringLiteral(" is also on row %1").arg(m_seen.value(key))};
        m_seen.insert(key, number);
        const auto onFile = m_onFile.constFind(key);
        // A row without a key is a new one, which the checks then refuse.
        const bool adding = key.isEmpty() || onFile == m_onFile.constEnd();
        QVariantMap row;
        // A new row starts from the entity's defaults and an existing row from its values on file.
        // The cells then change either one.
        if (adding && m_e.defaults)
            m_e.defaults(row);
        if (!adding)
            row = *onFile;
        // The identity stays null for a new row, since the database assigns it on insert.
        ImportRow out{number, key, adding ? QVariant() : row.value(m_e.identity), {}, {}};
        for (const SheetField& f : m_e.fields) // in the editor's order
            if (const auto cell = file.constFind(f.column); cell != file.constEnd())
                change(out, row, f, *cell, adding);
        // Only existing rows are counted as unchanged. A new row goes on to the check even when no
        // cell changed anything.
        if (!adding && out.changes.isEmpty()) {
            ++m_result.unchanged;
            return;
        }
        // The check sees the whole row after every cell is applied. A non-empty message refuses
        // the row.
        if (const QString refused = m_e.check ? m_e.check(m_db, row, adding) : QString(); !refused.isEmpty())
            throw CellError{refused};
        // A new row keeps every column, defaults included. A changed row keeps only its changed
        // columns, which is what updateRow writes.
        if (adding)
            out.values = row;
        (adding ? m_result.added : m_result.changed) << out;
    }

    // Takes a cell's value into the row; a kept value must stay as it is.
    void change(ImportRow& out, QVariantMap& row, const SheetField& f, const QVariant& value, bool adding)
    {
        const QVariant before = row.value(f.column);
        // A cell that shows the same as the value before records no change.
        if (same(f, before, value))
            return;
        if (f.kind == Kind::Kept) {
            // Left empty it stays as it is, as does a new row's 0.
            if (value.isNull() || (adding && Values::toDouble(value) == 0 && Values::toDouble(before) == 0))
                return;
            throw CellError{quoted(f.caption) +
                            QStringLiteral(" is kept by the tills and cannot be imported")};
        }
        // An empty cell over a null text value keeps the null instead of storing an empty string.
        if (f.kind == Kind::Text && before.isNull() && value.toString().isEmpty())
            return;
        row.insert(f.column, value);
        out.values.insert(f.column, value);
        // A new row has no before text, so its change lists only the new value.
        out.changes << ImportChange{f.caption, adding ? QString() : shown(f, before), shown(f, value)};
    }

    Database& m_db;
    const SheetEntity& m_e;
    QList<const SheetField*> m_columns;
    ImportResult& m_result;
    QHash<QString, QVariantMap> m_onFile;
    QHash<QString, int> m_seen;
};
} // namespace

QStringList ImportResult::lines() const
{
    QStringList out;
    // Lists added rows, then changed rows, then refused rows. Each group keeps the order the rows
    // were checked in.
    for (const ImportRow& r : added)
        out << QStringLiteral("added row %1: %2").arg(r.number).arg(r.key);
    for (const ImportRow& r : changed) {
        QStringList changes;
        for (const ImportChange& c : r.changes)
            changes << QStringLiteral("%1 %2 -> %3").arg(c.caption, quoted(c.before), quoted(c.after));
        out << QStringLiteral("changed row %1: %2: %3")
                   .arg(r.number)
                   .arg(r.key, changes.join(QStringLiteral("; ")));
    }
    for (const ImportRefusal& r : refused)
        out << QStringLiteral("refused row %1: %2").arg(r.number).arg(r.message);
    return out;
}

QString ImportResult::summary() const
{
    // The refused count is appended only when there is at least one refusal.
    QString s = QStringLiteral("%1 added, %2 changed, %3 unchanged")
                    .arg(added.size())
                    .arg(changed.size())
                    .arg(unchanged);
    if (!refused.isEmpty())
        s += QStringLiteral(", %1 refused").arg(refused.size());
    return s;
}

ImportResult TableImport::prepare(Database& db, const SheetEntity& entity, const QString& fileName)
{
    return prepare(db, entity, SheetFile::read(fileName));
}

ImportResult TableImport::prepare(Database& db, const SheetEntity& entity, const SheetTable& table)
{
    ImportResult result;
    // A file with no rows at all is refused as row 1.
    if (table.isEmpty()) {
        result.refused << ImportRefusal{1, QStringLiteral("the file holds no header row"), {}};
        return result;
    }
    QList<const SheetField*> columns;
    try {
        // A header fault refuses the whole file against the header's row number. No data row is
        // checked.
        columns = mapHeader(entity, table.first().cells);
    } catch (const CellError& refused) {
        result.refused << ImportRefusal{table.first().number, refused.message, {}};
        return result;
    }
    // The rows on file are read only after the header has passed.
    RowCheck check(db, entity, columns, result);
    // Starts at index 1 because index 0 is the header row.
    for (qsizetype i = 1; i < table.size(); ++i)
        check.take(table.at(i));
    return result;
}

namespace {
void insertRow(Database& db, const SheetEntity& e, const QVariantMap& values)
{
    QStringList cols, names;
    Params params;
    // QVariantMap iterates in key order. Values {Code, Desc} give "insert into T (Code, Desc)
    // values (:p0, :p1)". The identity is skipped even when the defaults set it.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() == e.identity)
            continue;
        const QString name = QStringLiteral("p%1").arg(params.size());
        cols << it.key();
        names << u':' + name;
        params.insert(name, it.value());
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(e.table, cols.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
            params);
}

void updateRow(Database& db, const SheetEntity& e, const ImportRow& row)
{
    QStringList sets;
    // The id is bound first, so the set parameters start at p1: {Desc, Price} gives "Desc = :p1,
    // Price = :p2". change() fills values together with changes, so a changed row always has at
    // least one set.
    Params params{{QStringLiteral("id"), row.id}};
    for (auto it = row.values.begin(); it != row.values.end(); ++it) {
        const QString name = QStringLiteral("p%1").arg(params.size());
        sets << it.key() + QStringLiteral(" = :") + name;
        params.insert(name, it.value());
    }
    db.exec(QStringLiteral("update %1 set %2 where %3 = :id")
                .arg(e.table, sets.join(QStringLiteral(", ")), e.identity),
            params);
}
} // namespace

void TableImport::apply(TDM& dm, const SheetEntity& entity, const ImportResult& result, const QString& user)
{
    // A result that is not ok writes nothing at all.
    if (!result.ok())
        return;
    Database& db = dm.DBConnect();
    Transaction t(db);
    // Updates run before inserts. The updates, the inserts and the log entry are committed
    // together by t.commit().
    for (const ImportRow& row : result.changed)
        updateRow(db, entity, row);
    for (const ImportRow& row : result.added)
        insertRow(db, entity, row.values);
    dm.AddLogEntry(1, QStringLiteral("Import of %1: %2").arg(entity.name, result.summary()), user, user,
                   QStringLiteral("Import"));
    t.commit();
}

void TableImport::exportTo(Database& db, const SheetEntity& entity, const QString& fileName)
{
    QList<int> decimals;
    QVariantList header;
    for (const SheetField& f : entity.fields) {
        // Only Number and Kept columns get decimals. Integer columns get 0.
        decimals << (isNumber(f.kind) ? f.decimals : 0);
        header << f.caption;
    }
    SheetWriter out(fileName, decimals);
    out.addRow(header);
    // Rows are exported in key order, using the same column list as the import's snapshot.
    Database::Rows r = db.select(QStringLiteral("select %1 from %2 order by %3")
                                     .arg(columnList(entity), entity.table, entity.key().column));
    while (r.next()) {
        QVariantList cells;
        for (int i = 0; i < entity.fields.size(); ++i)
            cells << exported(entity.fields.at(i), r.value(i + 1));
        out.addRow(cells);
    }
    out.commit();
}

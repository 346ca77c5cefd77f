/*
 * Keeps a client-side copy of one select's result, with a current row, a filtered list of visible
 * rows and a Browse/Edit/Insert state, and writes posted edits back to a single table keyed by its
 * identity column. Rows stay as references into the ResultTable until first written to;
 * materialise then copies their normalised values into the Row, and cellValue reads either form.
 * openRows, load and takeRows build m_rows, applyFilter builds m_visible as indices into m_rows,
 * and setCurrent moves within m_visible. post and remove either run statements (insertRow,
 * updateRow, deleteRow, then refetch) or, while m_held is set, pass the row to the held-change
 * code. Field and RecordView are small handles that read and write through Dataset's private
 * accessors.
 */
#include "data/Dataset.h"

#include "data/DatasetHeld.h"
#include "data/DatasetPaging.h"
#include "data/Values.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {
// Thrown when an update or a keyed delete affects no row.
const QString kCannotLocate = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");

// "select ... from Table [where ...] [order by ...]" over one table can be edited.
QString tableOfSelect(const QString& sql)
{
    // For example "select id, name from Items where id > 5" captures "Items", while "select
    // distinct name from Items" matches here but is refused by notPlain, so the dataset gets no
    // update table.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+.+?\s+from\s+(\w+)\s*(?:(?:where|order\s+by|limit)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notPlain(QStringLiteral(R"(\b(join|group\s+by|union|distinct)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    // An empty result means the select is not editable through a table.
    if (!m.hasMatch() || notPlain.match(sql).hasMatch())
        return {};
    return m.captured(1);
}
} // namespace

// ---- Field -------------------------------------------------------------------

QString Field::name() const
{
    return m_ds->m_fields.at(m_index);
}
QVariant Field::value() const
{
    return m_ds->currentValue(m_index);
}
bool Field::isNull() const
{
    return value().isNull();
}
QString Field::asString() const
{
    return Values::toString(value());
}
int Field::asInt() const
{
    return Values::toInt(value());
}
double Field::asFloat() const
{
    return Values::toDouble(value());
}
bool Field::asBool() const
{
    return Values::toBool(value());
}
QDateTime Field::asDateTime() const
{
    return Values::toDateTime(value());
}
QDate Field::asDate() const
{
    return Values::toDate(value());
}
QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

// Has two paths. While onCalcFields runs (m_calcRow set) only calculated fields may be written,
// straight into the row being calculated. Otherwise the dataset must be editing: the value is
// normalised to the column's kind, stored in the materialised current row and, for a table field,
// marked modified so that post writes it.
void Field::setValue(const QVariant& v)
{
    const bool calc = m_ds->isCalcField(m_index);
    if (m_ds->m_calcRow >= 0) {
        if (!calc)
            throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(name()));
        m_ds->materialise(m_ds->m_calcRow)[m_index] = v;
        return;
    }
    if (!m_ds->isEditing())
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    QVariant& cell = m_ds->cell(m_index);
    const QVariant nv = m_ds->normalise(v, m_ds->m_columns.value(m_index));
    // The nullness test keeps a change between null and a non-null value that compares equal to it
    // from being skipped.
    if (cell == nv && cell.isNull() == nv.isNull())
        return;
    cell = nv;
    // A calculated field is never written to the database, so it is not marked modified.
    if (!calc)
        m_ds->m_modified.insert(m_index);
    Q_EMIT m_ds->rowChanged(m_ds->m_current);
}

// m_row is a position in m_rows, not in the visible rows, since applyFilter builds the views
// before any row is visible.
QVariant RecordView::value(const QString& field) const
{
    const int i = m_ds->fieldIndex(field);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field));
    return m_ds->cellValue(m_row, i);
}

// ---- Dataset -----------------------------------------------------------------

Dataset::Dataset(Database* db, const QString& sql, QObject* parent) : QObject(parent), m_db(db)
{
    setSql(sql);
}

Dataset::~Dataset() = default;

// Refuses while changes are held and closes an open dataset first. Unless setUpdateTable named a
// table, the table is taken from the select and kept only if the schema knows it, with the
// schema's spelling; the key is that table's identity column, or empty.
void Dataset::setSql(const QString& sql)
{
    requireNothingHeld();
    if (isOpen())
        close();
    m_sql = sql;
    if (!m_tableSetByHand) {
        m_table = tableOfSelect(sql);
        const TableDef* t = m_table.isEmpty() ? nullptr : Schema::table(m_table);
        m_table = t ? t->name : QString();
        m_key = t && t->identity() ? t->identity()->name : QString();
    }
}

// An empty name hands the choice back to setSql. A table the schema does not know keeps its name
// but gets no key, so updates and deletes run without a where clause.
void Dataset::setUpdateTable(const QString& table)
{
    m_tableSetByHand = !table.isEmpty();
    const TableDef* t = Schema::table(table);
    m_table = t ? t->name : table;
    m_key = t && t->identity() ? t->identity()->name : QString();
}

void Dataset::open(const Params& p)
{
    m_params = p;
    open();
}

void Dataset::open()
{
    openRows(m_pageSize);
}

// Opens with the first `pageRows` rows when paged (the whole result otherwise).
void Dataset::openRows(int pageRows)
{
    if (!m_db)
        throw DbError(QStringLiteral("Dataset has no database"));
    requireNothingHeld();
    if (m_pageSize > 0)
        readFirstPage(pageRows);
    else
        load(m_db->fetchAll(m_sql, m_params), -1);
    if (m_held) {
        m_held->clear();
        m_readRows = m_rows;
    }
    m_state = State::Browse;
    m_modified.clear();
    applyFilter();
    Q_EMIT reset();
    Q_EMIT stateChanged();
    setCurrent(m_visible.empty() ? -1 : 0);
}

// Takes the result's columns and its first `rows` rows (-1: all).
void Dataset::load(std::unique_ptr<ResultTable> result, int rows)
{
    const int n = result->columnCount();
    m_fields.clear();
    m_fieldIndex.clear();
    m_columns.clear();
    for (int i = 0; i < n; ++i) {
        const QString name = Schema::canonicalColumnName(m_table, result->columnName(i));
        m_fields << name;
        m_fieldIndex.insert(name.toLower(), i);
        m_columns << Schema::findColumn(m_table, name);
    }
    m_calcFields.clear();
    for (const QString& c : m_calcNames) {
        m_calcFields << int(m_fields.size());
        m_fieldIndex.insert(c.toLower(), int(m_fields.size()));
        m_fields << c;
        m_columns << nullptr;
    }
    m_result = std::move(result);
    m_rows.clear();
    m_pageKeys.clear();
    takeRows(0, rows < 0 ? m_result->rowCount() : rows);
}

// Rows of the result's rows first to first + count - 1; a paged dataset
// leaves out a row whose key it shows already.
void Dataset::takeRows(int first, int count)
{
    const std::size_t from = m_rows.size();
    m_rows.reserve(from + std::size_t(count));
    // fieldIndex gives -1 for an empty key, so no row is skipped then.
    const int key = m_paging ? fieldIndex(m_key) : -1;
    for (int r = first; r < first + count; ++r) {
        if (key >= 0) {
            const QString k = Values::toString(m_result->value(r, key));
            if (m_pageKeys.contains(k))
                continue;
            m_pageKeys.insert(k);
        }
        m_rows.push_back({r, 0, {}});
    }
    // Calculated fields are worked out once, when the rows are read.
    if (onCalcFields && !m_calcFields.isEmpty())
        for (std::size_t r = from; r < m_rows.size(); ++r) {
            materialise(int(r));
            calcRow(int(r));
        }
}

// True when the driver already returned the type the column is read as, so
// the value is kept as it is (most values of a large result).
static bool hasKindType(const QVariant& v, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Identity:
    case ColumnKind::Int:
        return v.typeId() == QMetaType::Int;
    case ColumnKind::Numeric:
        return v.typeId() == QMetaType::Double;
    case ColumnKind::Bit:
        return v.typeId() == QMetaType::Bool;
    case ColumnKind::DateTime:
        return v.typeId() == QMetaType::QDateTime;
    case ColumnKind::VarBinaryMax:
        return v.typeId() == QMetaType::QByteArray;
    default:
        return v.typeId() == QMetaType::QString;
    }
}

// Brings a value to the type its column is read as, so that comparisons and change detection see
// one type. For an Int column a LongLong 5 becomes int 5, while 5000000000 does not fit and goes
// through Values::toInt; a value of the right type is returned unchanged.
QVariant Dataset::normalise(const QVariant& v, const ColumnDef* col) const
{
    if (v.isNull())
        return {};
    if (col && hasKindType(v, col->kind))
        return v;
    // Without a column, only a LongLong that fits an int is turned into an int, so it compares
    // equal to int keys in findLoaded.
    if (!col) {
        if (v.typeId() == QMetaType::LongLong && v.toLongLong() == int(v.toLongLong()))
            return int(v.toLongLong());
        return v;
    }
    switch (col->kind) {
    case ColumnKind::Identity:
    case ColumnKind::Int:
        if (v.typeId() == QMetaType::LongLong && v.toLongLong() == int(v.toLongLong()))
            return int(v.toLongLong());
        return Values::toInt(v);
    case ColumnKind::Numeric: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v; // an unconvertible text is left for the database to refuse
    }
    case ColumnKind::Bit:
        return Values::toBool(v);
    case ColumnKind::DateTime: {
        const QDateTime dt = Values::toDateTime(v);
        return dt.isValid() ? QVariant(dt) : v;
    }
    case ColumnKind::VarBinaryMax:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

// m_calcRow redirects Field reads and writes to that row while onCalcFields runs; it is reset on
// an exception too, or every later setValue would be taken as a calculation.
void Dataset::calcRow(int dataRow)
{
    if (!onCalcFields || m_calcFields.isEmpty())
        return;
    m_calcRow = dataRow;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcRow = -1;
        throw;
    }
    m_calcRow = -1;
}

// Does nothing on a closed dataset; otherwise forgets held changes along with the rows.
void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    m_rows.clear();
    m_result.reset();
    m_paging.reset();
    m_pages = nullptr;
    m_pageEnd.clear();
    m_pageKeys.clear();
    m_more = false;
    m_visible.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_columns.clear();
    m_modified.clear();
    if (m_held) {
        m_held->clear();
        m_readRows.clear();
    }
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    Q_EMIT reset();
    Q_EMIT stateChanged();
}

// Position and key are taken before cancel, because cancelling an insert drops that row. With a
// page size of 200 and 350 rows read, the reopen reads 350 rows again.
void Dataset::refresh()
{
    requireNothingHeld();
    const int keep = m_current;
    const QVariant key = currentKey();
    const int read = recordCount();
    if (isEditing())
        cancel();
    // A paged list reads again as many rows as it showed, and further to the
    // current row if that has moved down.
    openRows(std::max(m_pageSize, read));
    restorePosition(keep, key);
}

QVariant Dataset::currentKey() const
{
    const int keyIndex = fieldIndex(m_key);
    return keyIndex >= 0 && m_current >= 0 ? currentValue(keyIndex) : QVariant();
}

// Back on the row with that key, or else at the same place.
void Dataset::restorePosition(int row, const QVariant& key)
{
    // locate may read further pages to find the key. Failing that the row number is clamped: row 7
    // with only 5 rows left lands on row 4.
    if (!key.isNull() && locate(m_key, key))
        return;
    if (row >= 0 && !m_visible.empty())
        setCurrent(std::min(row, recordCount() - 1));
}

int Dataset::execSql()
{
    if (!m_db)
        throw DbError(QStringLiteral("Dataset has no database"));
    return m_db->exec(m_sql, m_params);
}

// bof and eof follow the requested row, not the clamped one: setCurrent(-1) sets bof and
// setCurrent(count) sets eof while m_current stays on a real row. notify false lets remove send
// its own signals after afterDelete.
void Dataset::setCurrent(int row, bool notify)
{
    const int count = recordCount();
    m_current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    m_bof = count == 0 || (row <= 0);
    m_eof = count == 0 || row >= count;
    if (!notify)
        return;
    Q_EMIT currentChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::first()
{
    setCurrent(0);
}
void Dataset::last()
{
    if (canFetchMore())
        readRest();
    setCurrent(recordCount() - 1);
}

void Dataset::next()
{
    if (isEditing())
        post();
    // Reads further pages until one adds a row past the current one or there are none left; at the
    // end the current row stays and only eof is set.
    while (m_current + 1 >= recordCount() && canFetchMore())
        fetchMore();
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1);
}

void Dataset::prior()
{
    if (isEditing())
        post();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_current - 1);
}

void Dataset::moveTo(int row)
{
    if (row == m_current)
        return;
    // A new row nobody typed into is dropped when the grid moves away from it.
    if (m_state == State::Insert && m_modified.isEmpty())
        cancel();
    else if (isEditing())
        post();
    setCurrent(row);
}

// The wanted value is normalised to the column first, so the text "42" finds an int key 42. Pages
// are read on until a match turns up; each pass searches only the rows it added, from `from` on.
// An edit is posted before the row moves.
bool Dataset::locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs)
{
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field));
    const QVariant want = normalise(value, m_columns.value(col));
    int row = findLoaded(col, want, cs, 0);
    // A paged list asks the database where the row is and reads through it;
    // a match without regard to case is left to the rows themselves.
    while (row < 0 && canFetchMore()) {
        const int from = recordCount();
        if (cs == Qt::CaseSensitive && !isCalcField(col)) {
            if (!readThroughMatch(col, want))
                break;
        } else {
            readRest();
        }
        row = findLoaded(col, want, cs, from);
    }
    if (row < 0)
        return false;
    if (isEditing())
        post();
    setCurrent(row);
    return true;
}

// The first visible row from `from` on whose field equals the value, or -1.
int Dataset::findLoaded(int col, const QVariant& want, Qt::CaseSensitivity cs, int from) const
{
    for (int i = from; i < recordCount(); ++i) {
        const QVariant v = cellValue(m_visible[i], col);
        const bool same = (v.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString)
                              ? (!v.isNull() && v.toString().compare(want.toString(), cs) == 0)
                              : (!v.isNull() && v == want);
        if (same)
            return i;
    }
    return -1;
}

// Kept while closed and applied at the next open.
void Dataset::setFilter(std::function<bool(const RecordView&)> filter)
{
    m_filter = std::move(filter);
    if (!isOpen())
        return;
    applyFilter();
    Q_EMIT reset();
    setCurrent(m_visible.empty() ? -1 : 0);
}

void Dataset::applyFilter()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!m_filter || m_filter(RecordView(this, i)))
            m_visible.push_back(i);
}

int Dataset::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

Field Dataset::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

QVariant Dataset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return currentValue(i);
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    return cellValue(m_visible[row], column);
}

void Dataset::addCalcField(const QString& name)
{
    if (!m_calcNames.contains(name))
        m_calcNames << name;
}

bool Dataset::isCalcField(int index) const
{
    return m_calcFields.contains(index);
}

// Materialises the current row so that the reference can be written through; it stays valid only
// until m_rows reallocates.
QVariant& Dataset::cell(int index)
{
    return materialise(m_visible[m_current])[index];
}

// During onCalcFields the row being calculated stands in for the current row.
QVariant Dataset::currentValue(int index) const
{
    if (m_calcRow >= 0)
        return cellValue(m_calcRow, index);
    if (m_current < 0 || m_current >= recordCount())
        return {};
    return cellValue(m_visible[m_current], index);
}

// Values still in the result are normalised again on every read; materialised values past the end
// of their vector read as null.
QVariant Dataset::cellValue(int dataRow, int index) const
{
    const Row& row = m_rows[std::size_t(dataRow)];
    if (row.result < 0)
        return row.values.value(index);
    if (index >= m_result->columnCount()) // a calculated field of a row never calculated
        return {};
    return normalise(m_result->value(row.result, index), m_columns[index]);
}

QVector<QVariant> Dataset::rowValues(int dataRow) const
{
    const Row& row = m_rows[std::size_t(dataRow)];
    if (row.result < 0)
        return row.values;
    QVector<QVariant> out(m_fields.size());
    for (int i = 0; i < int(m_fields.size()); ++i)
        out[i] = cellValue(dataRow, i);
    return out;
}

// Copies every field, calculated ones included (null until calculated), and sets result to -1 so
// that later reads come from values.
QVector<QVariant>& Dataset::materialise(int dataRow)
{
    Row& row = m_rows[std::size_t(dataRow)];
    if (row.result >= 0) {
        row.values = rowValues(dataRow);
        row.result = -1;
    }
    return row.values;
}

// m_original is kept for cancel and for the key that writeUpdate uses to find the row.
void Dataset::edit()
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isEditing())
        return;
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_original = rowValues(m_visible[m_current]);
    m_modified.clear();
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

// A pending edit is posted first; if beforePost refuses, no row is added. The new row, all nulls,
// goes at the end of m_rows and is shown whatever the filter says.
void Dataset::append()
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isEditing() && !post())
        return;
    if (beforeInsert)
        beforeInsert(*this);
    Q_EMIT aboutToInsertRow(recordCount());
    m_rows.push_back({-1, 0, QVector<QVariant>(m_fields.size())});
    m_visible.push_back(int(m_rows.size()) - 1);
    m_current = recordCount() - 1;
    m_eof = m_bof = false;
    m_modified.clear();
    m_state = State::Insert;
    Q_EMIT rowInserted(m_current);
    Q_EMIT stateChanged();
    if (onNewRecord) {
        onNewRecord(*this);
        // Leaving m_modified empty lets moveTo drop a new row the user never typed into.
        m_modified.clear(); // defaults of a new row are not changes
    }
    Q_EMIT currentChanged(m_current);
    if (afterInsert)
        afterInsert(*this);
}

// Writes only when an update table and a database are set; otherwise the edit stays in memory
// alone. Calculated fields are worked out again after the write, so they see the stored values.
bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (beforePost && !beforePost(*this))
        return false;
    if (!m_table.isEmpty() && m_db) {
        if (m_held)
            holdPosted(m_visible[m_current]);
        else if (m_state == State::Insert)
            writeInsert();
        else if (!m_modified.isEmpty())
            writeUpdate();
    }
    const int dataRow = m_visible[m_current];
    rememberKey(dataRow);
    calcRow(dataRow);
    m_state = State::Browse;
    m_modified.clear();
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
    if (afterPost)
        afterPost(*this);
    return true;
}

// An edit gets its original values back; an insert removes its row, and the position is clamped to
// the rows left.
void Dataset::cancel()
{
    if (m_state == State::Edit) {
        materialise(m_visible[m_current]) = m_original;
        m_state = State::Browse;
        m_modified.clear();
        Q_EMIT rowChanged(m_current);
        Q_EMIT stateChanged();
    } else if (m_state == State::Insert) {
        const int row = m_current;
        m_state = State::Browse;
        m_modified.clear();
        dropRow(row); // rows read by a later page may follow it
        Q_EMIT stateChanged();
        setCurrent(std::min(row, recordCount() - 1));
    }
}

void Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Cancelling first makes the key below the one read from the database, not an edited one.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    if (!m_table.isEmpty() && m_db) {
        if (m_held)
            holdRemoved(m_visible[m_current]);
        else
            deleteRow(m_key.isEmpty() ? QVariant() : value(m_key));
    }
    const int row = m_current;
    dropRow(row);
    setCurrent(std::min(row, recordCount() - 1), false);
    if (afterDelete)
        afterDelete(*this);
    Q_EMIT currentChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

// Takes a visible row out of the rows and out of the rows shown.
void Dataset::dropRow(int row)
{
    const int dataRow = m_visible[row];
    Q_EMIT aboutToRemoveRow(row);
    m_rows.erase(m_rows.begin() + dataRow);
    m_visible.erase(m_visible.begin() + row);
    for (int& v : m_visible)
        if (v > dataRow)
            --v;
    Q_EMIT rowRemoved(row);
}

QStringList Dataset::tableFields() const
{
    const TableDef full = Schema::fullTable(m_table);
    QStringList out;
    for (int i = 0; i < fieldCount(); ++i)
        if (isTableColumn(full, i))
            out << m_fields[i];
    return out;
}

// A column of the update table other than its key: one that inserts and updates write.
bool Dataset::isTableColumn(const TableDef& table, int index) const
{
    return !isCalcField(index) && table.column(m_fields[index]) &&
           m_fields[index].compare(m_key, Qt::CaseInsensitive) != 0;
}

QString Dataset::keyCondition() const
{
    return m_key.isEmpty() ? QString() : QStringLiteral(" where %1 = :key").arg(m_key);
}

// The new identity is stored in the key field, then the row is read back by that key.
void Dataset::writeInsert()
{
    const int dataRow = m_visible[m_current];
    const QVariant id = insertRow(dataRow);
    if (m_key.isEmpty())
        return;
    const int keyIndex = fieldIndex(m_key);
    if (keyIndex >= 0)
        materialise(dataRow)[keyIndex] = Values::toInt(id);
    refetch(dataRow);
}

// The key comes from m_original, the row as it was when edit began.
void Dataset::writeUpdate()
{
    const int dataRow = m_visible[m_current];
    if (updateRow(dataRow, m_modified, m_original.value(fieldIndex(m_key))))
        refetch(dataRow);
}

// Reads the posted row back, so that it shows what the database stored
// (numbers rounded to their scale, fixed-width texts padded).
void Dataset::refetch(int dataRow)
{
    const int keyIndex = fieldIndex(m_key);
    if (keyIndex < 0)
        return;
    const auto stored = storedValues(cellValue(dataRow, keyIndex));
    for (const auto& [f, v] : stored)
        materialise(dataRow)[f] = v;
}

// Null values are left out so that column defaults apply: with only Name set this gives "insert
// into T (Name) values (:p0)", and with nothing set "insert into T default values". With a key,
// "returning" brings back the new identity through scalar.
QVariant Dataset::insertRow(int dataRow)
{
    QStringList cols, marks;
    Params p;
    for (const QString& f : tableFields()) {
        const QVariant v = cellValue(dataRow, fieldIndex(f));
        if (v.isNull())
            continue;
        const QString mark = QStringLiteral("p%1").arg(cols.size());
        cols << f;
        marks << u':' + mark;
        p.insert(mark, v);
    }
    QString sql = cols.isEmpty()
                      ? QStringLiteral("insert into %1 default values").arg(m_table)
                      : QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (m_key.isEmpty()) {
        m_db->exec(sql, p);
        return {};
    }
    sql += QStringLiteral(" returning ") + m_key;
    return m_db->scalar(sql, p);
}

// Only modified table columns are set. Modified columns {3, 1} give "update T set A = :p0, C = :p1
// where Id = :key"; a statement that touches no row throws kCannotLocate.
bool Dataset::updateRow(int dataRow, const QSet<int>& columns, const QVariant& key)
{
    const TableDef full = Schema::fullTable(m_table);
    QList<int> written;
    for (int i : columns)
        if (isTableColumn(full, i))
            written << i;
    if (written.isEmpty())
        return false;
    std::sort(written.begin(), written.end()); // the same statement text for the same columns
    QStringList sets;
    Params p;
    for (int i : std::as_const(written)) {
        const QString mark = QStringLiteral("p%1").arg(sets.size());
        sets << QStringLiteral("%1 = :%2").arg(m_fields[i], mark);
        p.insert(mark, cellValue(dataRow, i));
    }
    if (!m_key.isEmpty())
        p.insert(QStringLiteral("key"), key);
    const int n = m_db->exec(
        QStringLiteral("update %1 set %2%3").arg(m_table, sets.join(QStringLiteral(", ")), keyCondition()),
        p);
    if (n == 0)
        throw DbError(kCannotLocate);
    return true;
}

void Dataset::deleteRow(const QVariant& key)
{
    const int n = m_db->exec(QStringLiteral("delete from %1%2").arg(m_table, keyCondition()),
                             m_key.isEmpty() ? Params{} : Params{{QStringLiteral("key"), key}});
    // Only a keyed delete that touched no row counts as a lost row.
    if (n == 0 && !m_key.isEmpty())
        throw DbError(kCannotLocate);
}

// Pairs of field index and normalised stored value; empty when there is no key, no table column,
// or the row is gone.
QList<QPair<int, QVariant>> Dataset::storedValues(const QVariant& key)
{
    const QStringList cols = tableFields();
    if (m_key.isEmpty() || cols.isEmpty())
        return {};
    Database::Rows rows = m_db->select(QStringLiteral("select %1 from %2 where %3 = :key")
                                           .arg(cols.join(QStringLiteral(", ")), m_table, m_key),
                                       {{QStringLiteral("key"), key}});
    if (!rows.next())
        return {};
    QList<QPair<int, QVariant>> out;
    for (int i = 0; i < cols.size(); ++i) {
        const int f = fieldIndex(cols[i]);
        out.append({f, normalise(rows.value(i), m_columns.value(f))});
    }
    return out;
}

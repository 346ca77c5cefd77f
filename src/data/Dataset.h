#pragma once

#include "data/Database.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QVector>
#include <vector>

class Dataset;
class HeldChanges;
class KeysetPaging;
class ResultPages;

// One field of the current row, read and written by kind. A null value reads
// as an empty text, 0 or false.
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}
    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInt() const;
    double asFloat() const;
    bool asBool() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QByteArray asBytes() const;
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

private:
    Dataset* m_ds;
    int m_index;
};

// A read-only view of one row, for filters and calculated fields.
class RecordView {
public:
    RecordView(const Dataset* ds, int row) : m_ds(ds), m_row(row) {}
    QVariant value(const QString& field) const;

private:
    const Dataset* m_ds;
    int m_row;
};

// A client-side result set with a current row, as the pages use them: open a
// select, move, locate, filter, read fields by name, and edit rows that are
// written back to their table through its identity column at once on post,
// or held in memory until the page saves (see holdChanges).
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Database* db = nullptr, const QString& sql = {}, QObject* parent = nullptr);
    ~Dataset() override;

    void setDatabase(Database* db) { m_db = db; }
    Database* database() const { return m_db; }
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void setParams(const Params& p) { m_params = p; }
    void setParam(const QString& name, const QVariant& v) { m_params.insert(name, v); }
    const Params& params() const { return m_params; }

    // open(), refresh() and setSql() refuse (DbError) while changes are held;
    // close() forgets them, as leaving the page does.
    void open();
    void open(const Params& p);
    void close();
    void refresh(); // runs the select again and keeps the current row where it can
    bool isOpen() const { return m_state != State::Inactive; }
    // Runs the SQL as a statement that returns no rows (the query's "execute").
    int execSql();

    // Paging, for lists that can hold more rows than anyone looks at (the
    // item list of a large shop). open() then reads only the first `pageSize`
    // rows, in the order of `sortFields` (a field may end in " desc") and the
    // key (the update table's identity), and fetchMore() the next ones, each
    // page one complete statement: nothing stays open between pages. The
    // select's own "order by", if any, is overruled. recordCount() counts the
    // rows read so far; next(), last(), locate() and refresh() read on as far
    // as they need. A row changed or inserted here never shows twice.
    // 0 turns it off; takes effect at the next open. Not with held changes.
    void setPaging(int pageSize, const QStringList& sortFields = {});
    // The rows a list page reads at first: more than a grid shows.
    static constexpr int kListPageRows = 200;
    bool isPaged() const { return m_pageSize > 0; }
    bool canFetchMore() const;
    // Reads the next page; returns the number of rows it shows.
    int fetchMore();

    // The table that edits are written to; found from a plain "select ... from T".
    void setUpdateTable(const QString& table);
    QString updateTable() const { return m_table; }
    QString keyField() const { return m_key; }

    int recordCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.empty(); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_current; } // 0-based, -1 when empty
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Only rows the filter accepts are visible while it is set.
    void setFilter(std::function<bool(const RecordView&)> filter);
    void clearFilter() { setFilter({}); }

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int i) const { return m_fields.at(i); }
    int fieldIndex(const QString& name) const; // -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name); // throws DbError when missing
    Field field(int index) { return Field(this, index); }
    QVariant value(const QString& name) const;
    QVariant valueAt(int row, int column) const;
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }
    // A column computed by onCalcFields, not read from or written to the database.
    void addCalcField(const QString& name);
    bool isCalcField(int index) const;

    State state() const { return m_state; }
    bool isModified() const { return !m_modified.isEmpty(); }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void edit();
    void append();
    // Returns false when beforePost refused; the row then stays in edit.
    bool post();
    void cancel();
    void remove();

    // Held changes, for pages whose edits count only when saved (see
    // kit::PageTransaction). While held, post() and remove() change only the
    // rows in memory and remember what to write; no statement runs and no
    // transaction stays open until the page saves.
    // Turning it on needs a dataset out of edit; turning it off needs nothing held.
    void holdChanges(bool on);
    bool isHoldingChanges() const { return m_held != nullptr; }
    bool hasHeldChanges() const;
    // Writes everything held inside the caller's open transaction, leaving the
    // dataset as it is: when a statement fails every change stays held.
    void writeHeldChanges();
    // After the caller's commit: the rows show what the database stored (new
    // keys, rounded numbers) and nothing is held any more.
    void acceptWrittenChanges();
    // Back to the rows as read (or as last saved): cancels an edit, forgets
    // everything held.
    void dropHeldChanges();

    // Events, as the pages hook them.
    std::function<void(Dataset&)> beforeInsert;
    std::function<void(Dataset&)> afterInsert;
    std::function<void(Dataset&)> onNewRecord; // its values do not count as changes
    std::function<bool(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<void(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterDelete;
    std::function<void(Dataset&)> afterScroll;
    std::function<void(Dataset&)> onCalcFields;

Q_SIGNALS:
    void reset();
    void rowChanged(int row);
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged();
    // Rows read by a paged dataset, shown after the last row.
    void aboutToAppendRows(int first, int last);
    void rowsAppended();

private:
    friend class Field;
    friend class RecordView;
    QVariant& cell(int index);
    QVariant currentValue(int index) const;
    // A value of a row by its place in m_rows; read from the result until the
    // row is first written to.
    QVariant cellValue(int dataRow, int index) const;
    QVector<QVariant> rowValues(int dataRow) const;
    QVector<QVariant>& materialise(int dataRow);
    void setCurrent(int row, bool notify = true);
    QVariant currentKey() const; // null when there is no row or no key column
    void restorePosition(int row, const QVariant& key);
    void openRows(int pageRows);
    void load(std::unique_ptr<ResultTable> result, int rows);
    void takeRows(int first, int count);
    // The paged side of open(), fetchMore(), locate() and last().
    void readFirstPage(int rows);
    int readMore(std::unique_ptr<ResultTable> page, int limit);
    int showRows(std::size_t from);
    int readRest();
    bool readThroughMatch(int field, const QVariant& value);
    QVector<QVariant> positionOf(const ResultTable& result, int row, int firstColumn = -1) const;
    int findLoaded(int field, const QVariant& want, Qt::CaseSensitivity cs, int from) const;
    void rememberKey(int dataRow);
    void dropRow(int row);
    QVariant normalise(const QVariant& v, const ColumnDef* col) const;
    void calcRow(int dataRow);
    void applyFilter();
    QStringList tableFields() const;
    bool isTableColumn(const TableDef& table, int index) const;
    void writeInsert();
    void writeUpdate();
    void refetch(int dataRow);
    QString keyCondition() const;
    // The statements post() and the held writes share.
    QVariant insertRow(int dataRow);                                            // returns the new key
    bool updateRow(int dataRow, const QSet<int>& columns, const QVariant& key); // false when nothing to set
    void deleteRow(const QVariant& key);
    QList<QPair<int, QVariant>> storedValues(const QVariant& key); // the table's columns as stored
    // The held mode's side of post() and remove().
    QHash<int, int> heldRows() const; // a held change's tag -> its row in m_rows
    void holdPosted(int dataRow);
    void holdRemoved(int dataRow);
    void requireNothingHeld() const;

    Database* m_db = nullptr;
    QString m_sql;
    Params m_params;
    QString m_table;
    QString m_key;
    bool m_tableSetByHand = false;

    QStringList m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case
    QVector<const ColumnDef*> m_columns;
    QList<int> m_calcFields;
    QList<QString> m_calcNames;
    // A row is either a row of the result, read when shown, or (once edited,
    // appended or calculated) its own values.
    struct Row {
        int result = -1; // row of m_result, -1 when the values are held here
        int held = 0;    // the row's held change, 0 when none
        QVector<QVariant> values;
    };
    std::unique_ptr<ResultTable> m_result;
    std::vector<Row> m_rows;
    std::vector<int> m_visible; // indices into m_rows
    std::function<bool(const RecordView&)> m_filter;

    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_calcRow = -1; // row being calculated, -1 when none
    QVector<QVariant> m_original;
    QSet<int> m_modified;

    // Paging (see setPaging): the settings, and while open the statements,
    // the pages read, the last row read and the keys of the rows shown.
    int m_pageSize = 0;
    QStringList m_sortFields;
    std::unique_ptr<KeysetPaging> m_paging;
    ResultPages* m_pages = nullptr; // m_result while paged
    QVector<QVariant> m_pageEnd;
    bool m_more = false;
    QSet<QString> m_pageKeys;

    std::unique_ptr<HeldChanges> m_held; // set while changes are held
    std::vector<Row> m_readRows;         // the rows as read, restored when held changes are dropped
};

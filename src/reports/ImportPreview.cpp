/*
 * Previews a spreadsheet import and provides the table model that shows it. load runs
 * TableImport::prepare against the database and keeps either the result or the error text, then
 * resets the model with refused, changed and added rows in that order. apply writes only when
 * canImport holds, and first reloads the file and compares its preview lines with those shown, so
 * what is written matches what the user saw. After writing, m_loaded is cleared so a second Import
 * needs a fresh load.
 */
#include "reports/ImportPreview.h"

#include "data/DbError.h"
#include "data/TDM.h"

void ImportPreviewModel::setResult(const ImportResult& result, const QString& keyCaption)
{
    // The reset bracket makes attached views drop the old rows before the new lines are built.
    beginResetModel();
    m_keyCaption = keyCaption;
    m_lines.clear();
    for (const ImportRefusal& r : result.refused)
        m_lines << Line{r.number, r.key, QStringLiteral("Refused"), r.message};
    for (const ImportRow& r : result.changed) {
        QStringList changes;
        for (const ImportChange& c : r.changes)
            changes << QStringLiteral("%1: \"%2\" -> \"%3\"").arg(c.caption, c.before, c.after);
        m_lines << Line{r.number, r.key, QStringLiteral("Changed"), changes.join(QStringLiteral("; "))};
    }
    for (const ImportRow& r : result.added) {
        QStringList values;
        for (const ImportChange& c : r.changes)
            if (c.caption != keyCaption)
                values << QStringLiteral("%1: \"%2\"").arg(c.caption, c.after);
        m_lines << Line{r.number, r.key, QStringLiteral("Added"), values.join(QStringLiteral("; "))};
    }
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    // An index outside the lines gives an empty value rather than reading past m_lines.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Line& l = m_lines.at(index.row());
    // A long list of fields is cut off in its cell: the tip shows it whole.
    if (role == Qt::ToolTipRole && index.column() == DetailsColumn && !l.details.isEmpty())
        return l.details;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RowColumn:
        return l.row;
    case KeyColumn:
        return l.key;
    case ActionColumn:
        return l.action;
    default:
        return l.details;
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The second heading is the entity's key caption as last passed to setResult.
    const QString heads[] = {QStringLiteral("Row"), m_keyCaption, QStringLiteral("Action"),
                             QStringLiteral("Details")};
    return heads[section];
}

ImportPreview::ImportPreview(TDM& dm, const SheetEntity& entity) : m_dm(dm), m_entity(entity) {}

bool ImportPreview::load(const QString& fileName)
{
    m_file = fileName;
    m_problem.clear();
    // Cleared before prepare so that a throw leaves an empty result and m_loaded false.
    m_result = {};
    m_loaded = false;
    try {
        m_result = TableImport::prepare(m_dm.DBConnect(), m_entity, fileName);
        m_loaded = true;
    } catch (const SheetError& e) {
        m_problem = QString::fromUtf8(e.what());
    } catch (const DbError& e) {
        m_problem = e.message();
    }
    // Runs on failure too, so the view shows no rows from an earlier file.
    m_model.setResult(m_result, m_entity.key().caption);
    return m_loaded;
}

bool ImportPreview::canImport() const
{
    // A sheet that is ok but neither adds nor changes anything cannot be imported.
    return m_loaded && m_result.ok() && !(m_result.added.isEmpty() && m_result.changed.isEmpty());
}

QString ImportPreview::summary() const
{
    return m_loaded ? m_result.summary() : m_problem;
}

bool ImportPreview::apply(const QString& user)
{
    if (!canImport())
        return false;
    // The rows may have changed while the preview was read: what is written is what was shown.
    const QStringList shown = m_result.lines();
    // A failed load already leaves its own error in m_problem. The changed-rows message is only
    // set when the reload succeeded but its lines differ from those shown.
    if (!load(m_file) || m_result.lines() != shown) {
        if (m_loaded)
            m_problem = QStringLiteral("The rows changed meanwhile; check the preview again");
        return false;
    }
    try {
        // A DbError from writing keeps m_loaded true, so the Import button stays enabled for
        // another try.
        TableImport::apply(m_dm, m_entity, m_result, user);
    } catch (const DbError& e) {
        m_problem = e.message();
        return false;
    }
    m_loaded = false; // written: a second Import would add the rows again
    return true;
}

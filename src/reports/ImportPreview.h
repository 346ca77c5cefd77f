#pragma once

#include "reports/TableImport.h"

#include <QAbstractTableModel>

class TDM;

// The rows of an import's preview: refused first (what must be put right),
// then changed with their fields' old and new values, then added.
class ImportPreviewModel : public QAbstractTableModel {
public:
    enum Column { RowColumn, KeyColumn, ActionColumn, DetailsColumn, ColumnCount };

    explicit ImportPreviewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setResult(const ImportResult& result, const QString& keyCaption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Line {
        int row;
        QString key, action, details;
    };
    QList<Line> m_lines;
    QString m_keyCaption;
};

// The import dialog's logic: a file read and checked against the database,
// nothing written until apply(), which writes every row or none.
class ImportPreview {
public:
    ImportPreview(TDM& dm, const SheetEntity& entity);

    // Reads and checks the file; false when it cannot be read (problem() says why).
    bool load(const QString& fileName);
    const ImportResult& result() const { return m_result; }
    const QString& problem() const { return m_problem; }
    const QString& fileName() const { return m_file; }
    // Something to write and nothing refused.
    bool canImport() const;
    // "2 added, 1 changed, 5 unchanged", or what is wrong with the file.
    QString summary() const;
    // Writes the import in one transaction with its log entry; false (with
    // problem()) when the database refused it, and nothing was written then.
    bool apply(const QString& user);
    ImportPreviewModel& model() { return m_model; }
    const SheetEntity& entity() const { return m_entity; }

private:
    TDM& m_dm;
    const SheetEntity& m_entity;
    ImportResult m_result;
    QString m_file, m_problem;
    bool m_loaded = false;
    ImportPreviewModel m_model;
};

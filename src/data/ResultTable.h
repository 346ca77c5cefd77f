#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A whole select result, held in the engine's compact form and turned into a
// QVariant only when a value is read. A dataset keeps its rows this way, so
// loading 100 000 items costs one pass over the engine's rows and no object
// per value; the grid then reads the few rows it shows.
//
// Values come back as the Qt drivers return them: whole numbers as qlonglong
// (int for PostgreSQL's int2/int4), real numbers as double, texts as QString,
// binaries as QByteArray, PostgreSQL booleans, dates and date-times as theirs.
class ResultTable {
public:
    virtual ~ResultTable() = default;
    virtual int rowCount() const = 0;
    int columnCount() const { return int(m_names.size()); }
    QString columnName(int column) const { return m_names.at(column); }
    virtual QVariant value(int row, int column) const = 0;

protected:
    QStringList m_names;
};

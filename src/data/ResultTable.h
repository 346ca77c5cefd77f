#pragma once

#include <atomic>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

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
    // True when there is a row `row`. A result still being read waits for the
    // row, and says false when `cancel` is set meanwhile.
    virtual bool waitForRow(int row, const std::atomic<bool>* cancel = nullptr) const
    {
        Q_UNUSED(cancel);
        return row < rowCount();
    }
    // The values of a whole row into out[0..columnCount()), or only those
    // whose `wanted` flag is set (the others become null) when it is given:
    // a pass over many rows reads what it prints without making the rest.
    virtual void readRow(int row, QVariant* out, const std::vector<bool>* wanted = nullptr) const
    {
        for (int c = 0; c < columnCount(); ++c)
            out[c] = !wanted || (*wanted)[std::size_t(c)] ? value(row, c) : QVariant();
    }

protected:
    QStringList m_names;
};

#pragma once

#include "data/ResultTable.h"

#include <cstring>
#include <memory>
#include <QtGlobal>
#include <vector>

// Rows kept as bytes. Each value is a tag byte and its payload: nothing for a
// null, 1, 4 or 8 bytes for a whole number, 8 for a real, a length and the
// bytes for a text or a binary. A row is found through its start and a value
// by stepping over the ones before it (a row has a few dozen at most). The
// rows lie in blocks of a few MB that never move: a result of millions of
// rows is not copied again each time it outgrows its store.
//
// PostgreSQL's values are kept as the server's texts with each column's type
// number, and made into values as its whole result would make them when read.
//
// One thread may add rows while others read the rows before them (a result
// read while it is being laid out): the rows' places and bytes never move, so
// a reader told how many rows there are (through its own synchronisation) can
// read them while more are added.
class CompactTable final : public ResultTable {
public:
    explicit CompactTable(QStringList names, std::vector<unsigned> postgresTypes = {});
    // Before rows are added while others read: makes room for every chunk of
    // row places at once (128 kB), so that the list of chunks never moves.
    void reserveForReaders();
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override;
    void readRow(int row, QVariant* out, const std::vector<bool>* wanted) const override;
    // The same without checking `row` against rowCount(): a reader whose
    // rows another thread is adding knows how far it may read.
    void readRowUnchecked(int row, QVariant* out, const std::vector<bool>* wanted) const;

    // A row is written value by value in column order, then ended.
    void putNull() { m_row.push_back(Null); }
    void putInteger(qint64 v);
    void putReal(double v) { put(Real, v); }
    void putText(const char* data, int length) { putBytes(Text, data, length); }
    void putBlob(const void* data, int length) { putBytes(Blob, data, length); }
    void endRow();

private:
    enum Tag : char { Null, Int8, Int32, Int64, Real, Text, Blob };
    template <typename T> void put(Tag tag, T v)
    {
        char cell[1 + sizeof(T)];
        cell[0] = tag;
        std::memcpy(cell + 1, &v, sizeof(T));
        m_row.insert(m_row.end(), cell, cell + sizeof cell);
    }
    void putBytes(Tag tag, const void* data, int length);
    const char* rowStart(int row) const
    {
        return m_starts[std::size_t(row) >> kChunkBits][std::size_t(row) & (kChunk - 1)];
    }
    static const char* skip(const char* p);
    QVariant valueAt(const char* p, int column) const;

    static constexpr std::size_t kBlock = std::size_t(4) << 20;
    static constexpr int kChunkBits = 14;
    static constexpr std::size_t kChunk = std::size_t(1) << kChunkBits;
    std::vector<char> m_row;                 // the row being written
    std::vector<std::vector<char>> m_blocks; // each filled up to its capacity, never beyond
    // Where each row starts, in chunks that never move; the list of chunks is
    // made big enough at once, so that adding one never moves the others.
    std::vector<std::unique_ptr<const char*[]>> m_starts;
    std::vector<unsigned> m_postgresTypes;
    int m_rows = 0;
    bool m_fixedPlaces = false;
};

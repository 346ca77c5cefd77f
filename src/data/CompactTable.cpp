/*
 * Implements the byte store declared in the header. Values are appended to a scratch row, and
 * endRow copies that row into the current block and records its start in a chunked index. A read
 * walks the row's tagged values from that start. Integers take the smallest of three widths, and
 * text and binary values carry an int length. Because blocks never reallocate and chunks never
 * move, a reader holding a row count can keep reading while rows are added.
 */
#include "data/CompactTable.h"

#include "data/DbError.h"
#include "data/ResultTables.h"

#include <algorithm>

namespace {
// 2^14 chunks of 2^14 rows: 268 million rows, far beyond any select we make.
constexpr std::size_t kMaxChunks = std::size_t(1) << 14;
} // namespace

CompactTable::CompactTable(QStringList names, std::vector<unsigned> postgresTypes)
    : m_postgresTypes(std::move(postgresTypes))
{
    m_names = std::move(names);
}

void CompactTable::reserveForReaders()
{
    m_starts.reserve(kMaxChunks);
    // Once places are fixed, running past the reserved list throws rather than moving it.
    m_fixedPlaces = true;
}

void CompactTable::putInteger(qint64 v)
{
    // Values from −128 to 127 take 1 byte. For example, 300 takes 4 bytes and 5,000,000,000 takes
    // 8.
    if (v == qint8(v))
        put(Int8, qint8(v));
    else if (v == qint32(v))
        put(Int32, qint32(v));
    else
        put(Int64, v);
}

void CompactTable::putBytes(Tag tag, const void* data, int length)
{
    char head[1 + sizeof(int)];
    head[0] = tag;
    // The length is written in native byte order at an unaligned place, hence memcpy.
    std::memcpy(head + 1, &length, sizeof(int));
    m_row.insert(m_row.end(), head, head + sizeof head);
    if (length > 0)
        m_row.insert(m_row.end(), static_cast<const char*>(data), static_cast<const char*>(data) + length);
}

void CompactTable::endRow()
{
    // A new block starts when the row does not fit in what is left. It reserves 4 MB, or the row's
    // size if larger, so the insert below never reallocates and earlier row pointers stay valid.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < m_row.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlock, m_row.size()));
    }
    std::vector<char>& block = m_blocks.back();
    // For example, row 16384 goes to chunk 1, slot 0.
    const std::size_t chunk = std::size_t(m_rows) >> kChunkBits;
    if (chunk == m_starts.size()) {
        if (m_fixedPlaces && chunk == m_starts.capacity())
            throw DbError(QStringLiteral("The result has more rows than can be kept"));
        m_starts.push_back(std::make_unique<const char*[]>(kChunk));
    }
    // The start is recorded before the bytes are copied; it already points where they will land,
    // since the capacity suffices.
    m_starts[chunk][std::size_t(m_rows) & (kChunk - 1)] = block.data() + block.size();
    block.insert(block.end(), m_row.begin(), m_row.end());
    m_row.clear();
    // The count rises last, after the row's bytes and start are in place.
    ++m_rows;
}

const char* CompactTable::skip(const char* p)
{
    switch (Tag(*p)) {
    case Null:
        return p + 1;
    case Int8:
        return p + 1 + sizeof(qint8);
    case Int32:
        return p + 1 + sizeof(qint32);
    case Int64:
    case Real:
        return p + 1 + 8;
    // Text and Blob share the length-prefixed layout.
    default: {
        int length = 0;
        std::memcpy(&length, p + 1, sizeof(int));
        return p + 1 + sizeof(int) + length;
    }
    }
}

QVariant CompactTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const char* p = rowStart(row);
    // Reaching column c steps over the c values before it.
    for (int c = 0; c < column; ++c)
        p = skip(p);
    return valueAt(p, column);
}

void CompactTable::readRow(int row, QVariant* out, const std::vector<bool>* wanted) const
{
    if (row < 0 || row >= rowCount()) {
        std::fill(out, out + columnCount(), QVariant());
        return;
    }
    readRowUnchecked(row, out, wanted);
}

// One pass along the row: each value is found by stepping over the one before.
void CompactTable::readRowUnchecked(int row, QVariant* out, const std::vector<bool>* wanted) const
{
    const int n = columnCount();
    const char* p = rowStart(row);
    // With no `wanted` list every column is read; unwanted columns are still stepped over.
    for (int c = 0; c < n; ++c, p = skip(p))
        out[c] = !wanted || (*wanted)[std::size_t(c)] ? valueAt(p, c) : QVariant();
}

QVariant CompactTable::valueAt(const char* p, int column) const
{
    const char* payload = p + 1;
    switch (Tag(*p)) {
    case Null:
        return {};
    case Int8:
        return qlonglong(qint8(*payload));
    case Int32: {
        qint32 v;
        std::memcpy(&v, payload, sizeof v);
        return qlonglong(v);
    }
    case Int64: {
        qint64 v;
        std::memcpy(&v, payload, sizeof v);
        return qlonglong(v);
    }
    case Real: {
        double v;
        std::memcpy(&v, payload, sizeof v);
        return v;
    }
    default: {
        int length = 0;
        std::memcpy(&length, payload, sizeof(int));
        const char* data = payload + sizeof(int);
        if (Tag(*p) == Blob)
            return QByteArray(data, length);
        // PostgreSQL text is decoded by the column's type number, while Blob is always returned as
        // raw bytes.
        if (!m_postgresTypes.empty())
            return ResultTables::postgresValue(m_postgresTypes[std::size_t(column)], data, length);
        return QString::fromUtf8(data, length);
    }
    }
}

/*
 * Reads and writes the data file's bytes: fixed-width little-endian values through read and
 * append, the 12-byte file header, and records checked field by field. parseFile walks the records
 * from the end of the header, using each record's length to find the next, and keeps those the
 * variant asks for. recordHeader and recordBody write the same layout back, so a record whose
 * length is set from computedLength parses to the same fields.
 */
#include "biometric/FpFormat.h"

#include <cstring>
#include <QtEndian>

namespace FpFormat {
// memcpy permits any alignment. There is no bounds check, so callers must first make sure offset
// plus the value's size lies inside bytes.
template <typename T> T read(const QByteArray& bytes, qint64 offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return qFromLittleEndian(value);
}

template <typename T> void append(QByteArray& bytes, T value)
{
    const T le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

// The templates are defined here rather than in the header, so only these four types can be used
// from other files.
template qint32 read<qint32>(const QByteArray&, qint64);
template quint32 read<quint32>(const QByteArray&, qint64);
template quint16 read<quint16>(const QByteArray&, qint64);
template double read<double>(const QByteArray&, qint64);
template void append<qint32>(QByteArray&, qint32);
template void append<quint32>(QByteArray&, quint32);
template void append<quint16>(QByteArray&, quint16);
template void append<double>(QByteArray&, double);

QByteArray fileHeader(qint32 sequence)
{
    QByteArray bytes = Signature;
    append<qint32>(bytes, sequence);
    return bytes;
}

qint32 sequenceOf(const QByteArray& file)
{
    return read<qint32>(file, 8);
}

namespace {
FpResult corrupt()
{
    return FpResult::of(FpStatus::Corrupt);
}
} // namespace

// The header must fit before any field is read, and the stored length is then checked against both
// the header size and the bytes left. Example: one id and one 300-byte template need a length of
// 40 + 4 + 2 + 300 = 346.
FpResult parseRecord(const QByteArray& file, qint64 offset, FpRecord& record, qint64& next)
{
    const qint64 size = file.size();
    if (offset < 0 || size - offset < FpRecord::HeaderSize)
        return corrupt();
    record = FpRecord{};
    record.offset = offset;
    record.length = read<quint32>(file, offset);
    record.timestamp = read<double>(file, offset + 8);
    record.status = quint8(file.at(offset + 16));
    const int n = read<quint16>(file, offset + 18);
    const int m = read<quint16>(file, offset + 20);
    // A length shorter than a header could never have been written and
    // would not step past the record.
    if (record.length < FpRecord::HeaderSize || size - offset < qint64(record.length))
        return corrupt();
    next = offset + record.length;
    if (n == 0)
        return FpResult::success(); // a free record: its bytes are not read
    if (n > FpRecord::MaxEntries || m > FpRecord::MaxEntries)
        return corrupt();
    qint64 at = offset + FpRecord::HeaderSize;
    const qint64 end = offset + record.length;
    // The id and length slots must fit before they are read; each template's length is then
    // checked on its own.
    if (end - at < 4 * n + 2 * m)
        return corrupt();
    for (int i = 0; i < n; ++i, at += 4)
        record.userIds << read<qint32>(file, at);
    QList<quint16> lengths;
    for (int i = 0; i < m; ++i, at += 2)
        lengths << read<quint16>(file, at);
    for (quint16 length : lengths) {
        if (end - at < length)
            return corrupt();
        record.templates << file.mid(at, length);
        at += length;
    }
    // The stored length must be what the contents take: anything else is an
    // inconsistent record, and stepping by either would misread the next.
    return at == end ? FpResult::success() : corrupt();
}

FpResult parseFile(const QByteArray& file, FpCacheVariant variant, FpCache& cache)
{
    cache.clear();
    // A file shorter than the header keeps sequence 0 and, since the loop starts at offset 12,
    // yields no records.
    if (file.size() >= FileHeaderSize)
        cache.sequence = sequenceOf(file);
    qint64 offset = FileHeaderSize;
    while (offset < file.size()) {
        FpRecord record;
        qint64 next = 0;
        if (FpResult r = parseRecord(file, offset, record, next); !r.ok()) {
            // The cache is emptied on failure, so callers never see part of a file.
            cache.clear();
            return r;
        }
        offset = next;
        // Full keeps every record, Housekeeping drops only free ones, and Matching also drops
        // deleted ones.
        const bool keep =
            variant == FpCacheVariant::Full ||
            (!record.isFree() && (variant == FpCacheVariant::Housekeeping || !record.isDeleted()));
        if (keep)
            cache.entries << record;
    }
    cache.rebuildIndex();
    return FpResult::success();
}

// By offset: 0 length, 4 zero, 8 timestamp, 16 status, 17 zero, 18 id count, 20 template count,
// then zeros up to 40 bytes.
QByteArray recordHeader(const FpRecord& record)
{
    QByteArray bytes;
    bytes.reserve(FpRecord::HeaderSize);
    append<quint32>(bytes, record.length);
    append<quint32>(bytes, 0);
    append<double>(bytes, record.timestamp);
    bytes.append(char(record.status));
    bytes.append('\0');
    append<quint16>(bytes, quint16(record.userIds.size()));
    append<quint16>(bytes, quint16(record.templates.size()));
    bytes.append(FpRecord::HeaderSize - bytes.size(), '\0');
    return bytes;
}

QByteArray recordBody(const FpRecord& record)
{
    QByteArray bytes;
    for (qint32 id : record.userIds)
        append<qint32>(bytes, id);
    for (const QByteArray& t : record.templates)
        append<quint16>(bytes, quint16(t.size()));
    for (const QByteArray& t : record.templates)
        bytes += t;
    return bytes;
}

// With no ids and no templates both counts are written as 0, which parseRecord treats as a free
// record and steps over by length.
QByteArray freeHeader(quint32 length, double timestamp, quint8 status)
{
    FpRecord free;
    free.length = length;
    free.timestamp = timestamp;
    free.status = status;
    return recordHeader(free);
}
} // namespace FpFormat

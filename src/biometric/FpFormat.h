#pragma once

#include "biometric/FpRecord.h"
#include "biometric/FpStatus.h"

#include <QByteArray>

// The data file's layout, little-endian throughout:
//   header  8 bytes signature "VANTREL3", 4 bytes signed sequence number;
//   records back to back from offset 12, each a 40-byte header (length,
//   reserved, timestamp, status, reserved, N, M, reserved), N signed user
//   ids, M unsigned 16-bit template lengths, then the templates' bytes.
namespace FpFormat {
constexpr int FileHeaderSize = 12;
inline const QByteArray Signature = QByteArrayLiteral("VANTREL3");

QByteArray fileHeader(qint32 sequence);
// The sequence number of a file that holds at least the header.
qint32 sequenceOf(const QByteArray& file);

// Reads the record at offset of the file's bytes; next is where the record
// after it starts. Corrupt when the bytes are not a whole, consistent record.
FpResult parseRecord(const QByteArray& file, qint64 offset, FpRecord& record, qint64& next);
// The records of a whole file that the variant keeps, indexed and with the
// file's sequence number. A file of no more than the header is empty.
FpResult parseFile(const QByteArray& file, FpCacheVariant variant, FpCache& cache);

QByteArray recordHeader(const FpRecord& record);
// Ids, lengths and templates: everything after the header.
QByteArray recordBody(const FpRecord& record);
// A free record's header: its length kept, no ids, no templates.
QByteArray freeHeader(quint32 length, double timestamp, quint8 status);

// Little-endian helpers over byte arrays.
template <typename T> T read(const QByteArray& bytes, qint64 offset);
template <typename T> void append(QByteArray& bytes, T value);
} // namespace FpFormat

#include "biometric/FpRecordIo.h"

#include "biometric/FpFile.h"
#include "biometric/FpFormat.h"
#include "biometric/FpTrace.h"

#include <exception>

namespace FpRecordIo {
namespace {
// Writes and forces it to the disk before anything written later.
FpResult writeSynced(FpFile& file, qint64 offset, const QByteArray& bytes)
{
    if (FpResult r = file.writeAt(offset, bytes); !r.ok())
        return r;
    return file.sync();
}

// The body first, the header that vouches for it last.
FpResult writeRecordAt(FpFile& file, qint64 offset, const FpRecord& record)
{
    if (FpResult r = writeSynced(file, offset + FpRecord::HeaderSize, FpFormat::recordBody(record)); !r.ok())
        return r;
    return writeSynced(file, offset, FpFormat::recordHeader(record));
}
} // namespace

FpResult bumpSequence(FpFile& file, qint32* newSequence)
{
    QByteArray header;
    if (FpResult r = file.readAt(0, FpFormat::FileHeaderSize, header); !r.ok())
        return r;
    if (header.size() < FpFormat::FileHeaderSize)
        return FpResult::of(FpStatus::Corrupt);
    const qint32 next = FpFormat::sequenceOf(header) + 1;
    if (FpResult r = writeSynced(file, 0, FpFormat::fileHeader(next)); !r.ok())
        return r;
    if (newSequence)
        *newSequence = next;
    return FpResult::success();
}

FpResult freeRecord(FpFile& file, const FpRecord& record, quint8 status, double timestamp)
{
    if (FpResult r = writeSynced(file, record.offset, FpFormat::freeHeader(record.length, timestamp, status));
        !r.ok())
        return r;
    const qint64 rest = qint64(record.length) - FpRecord::HeaderSize;
    return writeSynced(file, record.offset + FpRecord::HeaderSize, QByteArray(rest, '\0'));
}

FpResult appendRecord(FpFile& file, qint64 offset, const FpRecord& record)
{
    const FpResult r = writeRecordAt(file, offset, record);
    // A failed write (a full disk) must not leave a headerless tail that
    // would make every later load fail: the file is cut back to where it was.
    if (!r.ok())
        file.truncate(offset);
    return r;
}

FpResult rewriteRecord(FpFile& file, const FpRecord& record)
{
    const QByteArray hidden = FpFormat::freeHeader(record.length, record.timestamp, record.status);
    if (FpResult r = writeSynced(file, record.offset, hidden); !r.ok())
        return r;
    return writeRecordAt(file, record.offset, record);
}

FpResult rewriteHeader(FpFile& file, const FpRecord& record)
{
    return writeSynced(file, record.offset, FpFormat::recordHeader(record));
}

FpResult guarded(const std::function<FpResult()>& operation)
{
    try {
        return operation();
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        FpTrace::error(QStringLiteral("Exception: ") + text);
        return {FpStatus::Exception, text};
    }
}
} // namespace FpRecordIo

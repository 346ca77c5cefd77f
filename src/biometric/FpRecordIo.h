#pragma once

#include "biometric/FpRecord.h"
#include "biometric/FpStatus.h"

#include <functional>

class FpFile;

// Writing records into the data file opened exclusively. Several processes
// share the file and a computer may stop in the middle of a write, so every
// write is ordered so that no reader ever takes half-written bytes for a
// record: the bytes a record's header vouches for are on the disk (synced)
// before the header that publishes them, and the sequence number that tells
// the other workstations to reload goes up last.
namespace FpRecordIo {
// Adds 1 to the sequence number in the header (and rewrites the signature).
// Corrupt when the file is shorter than its header.
FpResult bumpSequence(FpFile& file, qint32* newSequence = nullptr);
// Turns the record into a free record of the same length: the free header
// goes first (from then on readers step over the bytes), the zeroes after.
FpResult freeRecord(FpFile& file, const FpRecord& record, quint8 status, double timestamp);
// Writes a new record at offset (the end of the file): its body first, then
// the header that makes it part of the file. On a failed write the file is
// cut back to offset.
FpResult appendRecord(FpFile& file, qint64 offset, const FpRecord& record);
// Rewrites a record of unchanged length in place: it is a free record while
// its body is rewritten, so a crash loses the record but never leaves it
// half old and half new.
FpResult rewriteRecord(FpFile& file, const FpRecord& record);
// Rewrites only the 40-byte header (timestamp, status).
FpResult rewriteHeader(FpFile& file, const FpRecord& record);

// Runs an operation and turns an exception escaping from it into the status
// Exception with the exception's text (and a trace line).
FpResult guarded(const std::function<FpResult()>& operation);
} // namespace FpRecordIo

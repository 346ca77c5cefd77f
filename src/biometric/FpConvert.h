#pragma once

#include "biometric/FpStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Conversion of the data files of older versions to the current one:
//   version 0: no header, fixed 320-byte records (deleted flag, two user
//              ids, 300 template bytes, timestamp);
//   version 1: "VANTREL1" header, 32-byte record headers (user id,
//              timestamp, deleted flag, template length) and the template;
//   version 2: "VANTREL2", records as now; only records with one user id
//              and one template can be carried over.
namespace FpConvert {
struct Result {
    QByteArray file;          // the converted file, sequence 0
    QList<qint32> deleteList; // users whose templates were dropped (version 2)
    int version = 0;
};

// Converts the bytes of an older file. fileName is the data file's own name
// (version 0 files named "FpVal.dat" keep their first user id). Corrupt on a
// short record, Incompatible for a "VANTREL" signature of no known version.
FpResult convert(const QByteArray& old, const QString& fileName, const QString& displayName, Result& result);

// The delete list's text: one id per line, ascending as text, no duplicates.
QByteArray deleteListText(const QList<qint32>& ids);
} // namespace FpConvert

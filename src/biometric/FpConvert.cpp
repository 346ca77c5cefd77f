/*
 * Turns an older data file's bytes into a current-layout file with sequence 0. convert picks a
 * reader from the first eight bytes, upper-cased, so case does not matter; bytes not starting with
 * VANTREL are read as version 0. Each reader gathers entries of one user id, a timestamp and one
 * template, and currentFile writes each entry as a one-id, one-template record. A short record
 * fails the whole conversion, and result.file is then left unset.
 */
#include "biometric/FpConvert.h"

#include "biometric/FpFormat.h"
#include "biometric/FpRecord.h"

#include <QFileInfo>

namespace FpConvert {
namespace {
using FpFormat::read;

struct Entry {
    qint32 userId;
    double timestamp;
    QByteArray templ;
};

FpResult corrupt()
{
    return FpResult::of(FpStatus::Corrupt);
}

// A record is skipped when its first byte is nonzero or neither id is at least 1. Otherwise the
// first id is used when it is at least 1, else the second. In a file named FpVal.dat the first id
// is always used, and records whose first id is 0 are skipped.
FpResult readVersion0(const QByteArray& old, const QString& fileName, QList<Entry>& entries)
{
    constexpr int Size = 320;
    const bool firstIdOnly =
        QFileInfo(fileName).fileName().compare(QLatin1String("FpVal.dat"), Qt::CaseInsensitive) == 0;
    for (qint64 at = 0; at < old.size(); at += Size) {
        if (old.size() - at < Size)
            return corrupt();
        const qint32 first = read<qint32>(old, at + 4);
        const qint32 second = read<qint32>(old, at + 8);
        if (old.at(at) != 0 || (first < 1 && second < 1))
            continue;
        if (firstIdOnly && first == 0)
            continue;
        const qint32 id = firstIdOnly || first >= 1 ? first : second;
        // The template is the 300 bytes from offset 12; the timestamp is at offset 312.
        entries.append({id, read<double>(old, at + 312), old.mid(at + 12, 300)});
    }
    return FpResult::success();
}

// Records start right after the 12-byte header. Records with id -1 or the deleted flag are still
// stepped over by their length, so the next head is found.
FpResult readVersion1(const QByteArray& old, QList<Entry>& entries)
{
    constexpr int Head = 32;
    for (qint64 at = FpFormat::FileHeaderSize; at < old.size();) {
        if (old.size() - at < Head)
            return corrupt();
        const qint32 id = read<qint32>(old, at);
        const double timestamp = read<double>(old, at + 8);
        const bool deleted = old.at(at + 16) != 0;
        const quint16 length = read<quint16>(old, at + 18);
        at += Head;
        if (old.size() - at < length)
            return corrupt();
        if (id != -1 && !deleted)
            entries.append({id, timestamp, old.mid(at, length)});
        at += length;
    }
    return FpResult::success();
}

// The Matching variant keeps free and deleted records out of the loop. A record keeps exactly one
// id and one template after empty slots and empty templates are dropped: it is carried over. Any
// other record puts its remaining ids on the delete list; for example, ids 5 and 9 with two
// templates add both.
FpResult readVersion2(const QByteArray& old, QList<Entry>& entries, QList<qint32>& deleteList)
{
    FpCache cache;
    if (FpResult r = FpFormat::parseFile(old, FpCacheVariant::Matching, cache); !r.ok())
        return r;
    for (const FpRecord& record : std::as_const(cache.entries)) {
        QList<qint32> ids;
        for (qint32 id : record.userIds)
            if (id != -1)
                ids << id;
        QList<QByteArray> templates;
        for (const QByteArray& t : record.templates)
            if (!t.isEmpty())
                templates << t;
        if (ids.size() == 1 && templates.size() == 1)
            entries.append({ids.first(), record.timestamp, templates.first()});
        else
            deleteList << ids;
    }
    return FpResult::success();
}

QByteArray currentFile(const QList<Entry>& entries)
{
    QByteArray file = FpFormat::fileHeader(0);
    for (const Entry& e : entries) {
        FpRecord record;
        record.timestamp = e.timestamp;
        record.userIds = {e.userId};
        record.templates = {e.templ};
        record.length = record.computedLength();
        file += FpFormat::recordHeader(record) + FpFormat::recordBody(record);
    }
    return file;
}
} // namespace

FpResult convert(const QByteArray& old, const QString& fileName, const QString& displayName, Result& result)
{
    const QByteArray signature = old.left(8).toUpper();
    QList<Entry> entries;
    FpResult r;
    if (!signature.startsWith("VANTREL")) {
        result.version = 0;
        r = readVersion0(old, fileName, entries);
    } else if (signature == "VANTREL1") {
        result.version = 1;
        r = readVersion1(old, entries);
    } else if (signature == "VANTREL2") {
        result.version = 2;
        r = readVersion2(old, entries, result.deleteList);
    } else {
        return FpResult::of(FpStatus::Incompatible, displayName);
    }
    if (!r.ok())
        return r;
    result.file = currentFile(entries);
    return FpResult::success();
}

// Sorting is by text, so 10 comes before 9. Because removeDuplicates runs on the sorted list, each
// id appears once. Every line ends in CR LF.
QByteArray deleteListText(const QList<qint32>& ids)
{
    QStringList lines;
    for (qint32 id : ids)
        lines << QString::number(id);
    lines.sort();
    lines.removeDuplicates();
    QByteArray text;
    for (const QString& line : std::as_const(lines))
        text += line.toLatin1() + "\r\n";
    return text;
}
} // namespace FpConvert

#pragma once

// Builds data files byte by byte for the tests, independently of the
// store's own encoder, so that a wrong offset or width in either shows up.

#include <cstring>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>

class Bytes {
public:
    Bytes& raw(const QByteArray& b)
    {
        m_data += b;
        return *this;
    }
    Bytes& u8(quint8 v) { return raw(QByteArray(1, char(v))); }
    Bytes& u16(quint16 v) { return little(v, 2); }
    Bytes& u32(quint32 v) { return little(v, 4); }
    Bytes& i32(qint32 v) { return little(quint32(v), 4); }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return little(bits, 8);
    }
    Bytes& zeros(int n) { return raw(QByteArray(n, '\0')); }
    QByteArray data() const { return m_data; }
    operator QByteArray() const { return m_data; }

private:
    Bytes& little(quint64 v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_data += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    QByteArray m_data;
};

// 12-byte file header.
inline QByteArray fileHeader(const char* signature, qint32 sequence)
{
    return Bytes().raw(signature).i32(sequence);
}

// A version-3 (and version-2) record as the format describes it.
struct Rec {
    QList<qint32> ids;
    QList<QByteArray> templates;
    double stamp = 45000.5;
    quint8 status = 0;
    qint64 lengthOverride = -1; // a wrong length, to corrupt the record
    int templateCountOverride = -1;
};

inline QByteArray record(const Rec& r)
{
    int total = 40 + 4 * int(r.ids.size()) + 2 * int(r.templates.size());
    for (const QByteArray& t : r.templates)
        total += int(t.size());
    Bytes b;
    b.u32(r.lengthOverride >= 0 ? quint32(r.lengthOverride) : quint32(total)).u32(0).f64(r.stamp);
    b.u8(r.status).u8(0).u16(quint16(r.ids.size()));
    b.u16(quint16(r.templateCountOverride >= 0 ? r.templateCountOverride : r.templates.size()));
    b.u16(0).zeros(16);
    for (qint32 id : r.ids)
        b.i32(id);
    for (const QByteArray& t : r.templates)
        b.u16(quint16(t.size()));
    for (const QByteArray& t : r.templates)
        b.raw(t);
    return b;
}

// A version-1 record: 32-byte header (user id, timestamp, deleted flag,
// template length) and the template. statedLength cuts or overstates it.
inline QByteArray v1Record(qint32 id, double stamp, bool deleted, const QByteArray& t, int statedLength = -1)
{
    return Bytes()
        .i32(id)
        .u32(0)
        .f64(stamp)
        .u8(deleted)
        .u8(0)
        .u16(quint16(statedLength >= 0 ? statedLength : t.size()))
        .zeros(12)
        .raw(t);
}

// A free record of a given length: header with N = M = 0, zero bytes after.
inline QByteArray freeRecord(quint32 length, double stamp = 0, quint8 status = 1)
{
    return Bytes().u32(length).u32(0).f64(stamp).u8(status).u8(0).u16(0).u16(0).u16(0).zeros(16).zeros(
        int(length) - 40);
}

// A template of n recognisable bytes.
inline QByteArray templ(int n, char seed)
{
    QByteArray t(n, '\0');
    for (int i = 0; i < n; ++i)
        t[i] = char(seed + i * 7);
    return t;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline qint32 sequenceIn(const QByteArray& file)
{
    qint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= qint32(quint8(file.at(8 + i))) << (8 * i);
    return v;
}

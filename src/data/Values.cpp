/*
 * Reads database values held in QVariant as text, numbers, bools and dates; a null gives empty
 * text, zero, false or an invalid date-time, and toDate takes the date of toDateTime.
 */
#include "data/Values.h"

#include <cmath>

QString Values::toString(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly 00:00 prints as the date alone, so date-only columns show no
        // time.
        return dt.time() == QTime(0, 0) ? dt.toString(u"dd/MM/yyyy") : dt.toString(u"dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::QDate:
        return v.toDate().toString(u"dd/MM/yyyy");
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        // Fifteen significant digits: 0.1 prints as 0.1, without the trailing digits a longer form
        // would show.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong: // as QVariant writes them, without its conversion's look-ups
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

int Values::toInt(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return int(std::lround(v.toDouble()));
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text that toInt rejects, such as " 3.6 ", is trimmed and rounded to 4; text that is no
    // number gives 0.
    return int(std::lround(v.toString().trimmed().toDouble()));
}

double Values::toDouble(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

bool Values::toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed().toLower();
        // "yes" reads false, since it is neither true nor t and its toInt is 0; "2" reads true.
        return s == u"true" || s == u"t" || (s.toInt() != 0);
    }
    default:
        return v.toDouble() != 0.0;
    }
}

QDateTime Values::toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // The formats are tried in order and the first that parses wins; when none parses, the
        // result is a null date-time.
        for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
            if (dt.isValid())
                return dt;
        }
        return {};
    }
    default:
        return {};
    }
}

QDate Values::toDate(const QVariant& v)
{
    return toDateTime(v).date();
}

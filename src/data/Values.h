#pragma once

#include <QDateTime>
#include <QVariant>

// Reading database values by kind, the same on both engines: a null reads as
// an empty text, 0 or false; SQLite's date-time texts read as date-times.
namespace Values {
QString toString(const QVariant& v);
int toInt(const QVariant& v);
double toDouble(const QVariant& v);
bool toBool(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
QDate toDate(const QVariant& v);
} // namespace Values

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Number patterns, padding and the date and time texts that every report and
// text report writes, in one place.
//
// A number pattern such as "#,###,##0.00" or "#### ### ##0.00": "0" is a
// digit always written, "#" a digit written only when significant, "." the
// decimal point (the locale's character), a "," anywhere in the integer part
// asks for thousands grouping (the locale's separator), and every other
// character is copied literally at its place, even where the digits around it
// are absent. The value is rounded half away from zero to the pattern's
// number of decimals, from its 15 significant digits.
// The locale is the program's default (QLocale(), from the system unless set).
QString formatNumber(const QString& pattern, double value, const QLocale& locale = QLocale());

// The text padded with blanks to the width (never cut): mode "R" appends the
// blanks, "L" puts them in front, "C" puts half of them (rounded down) in
// front and the rest behind.
QString PadText(const QString& text, int width, const QString& mode);

namespace ReportText {
// The short date the reports show: dd/MM/yyyy.
QString shortDate(const QDate& d);
// The page footer's stamp: "Printed: dd/MM/yyyy  HH:mm" (two blanks).
QString printedStamp(const QDateTime& when);
// The five-character hours and minutes a till writes into InvTime: HH:mm.
QString timeText(const QTime& t);
// "Page n of N"; "Page n of …" while the count is not known (N 0).
QString pageOf(int page, int total);
} // namespace ReportText

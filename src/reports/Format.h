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

// A number pattern read once with its locale's characters, for writing many
// values (formatNumber keeps a few of them for the patterns it sees).
class NumberFormat {
public:
    explicit NumberFormat(const QString& pattern, const QLocale& locale = QLocale());
    QString format(double value) const;
    const QString& pattern() const { return m_pattern; }
    const QLocale& locale() const { return m_locale; }

private:
    QString m_pattern;
    QLocale m_locale;
    QString m_intPart;  // the pattern left of the decimal point
    QString m_fracPart; // right of it
    bool m_grouping = false;
    int m_placeholders = 0; // digit places left of the point
    int m_minInt = 0;       // of which always written
    int m_decimals = 0;     // digit places right of the point
    int m_minFrac = 0;      // of which always written
    QString m_group, m_point, m_minus;
};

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

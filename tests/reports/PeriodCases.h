#pragma once

#include "cli/Cli.h"
#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"
#include "support/PdfText.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// The periods a date-range report is checked over: several days, one day and
// a period without sales, against fixtures selling from 28/02 to 04/03/2019.
struct PeriodCase {
    const char* what;
    QDate from, to;
    bool inside(const QDate& d) const { return d >= from && d <= to; }
    ReportRequest request(const QString& mode = {}) const
    {
        ReportRequest r;
        r.sel.RangeFrom = from;
        r.sel.RangeTo = to;
        r.businessName = QStringLiteral("Cafe");
        r.mode = mode;
        return r;
    }
};

inline const PeriodCase kPeriods[] = {{"the period", QDate(2019, 3, 1), QDate(2019, 3, 3)},
                                      {"one day", QDate(2019, 3, 2), QDate(2019, 3, 2)},
                                      {"no sales", QDate(2020, 1, 1), QDate(2020, 1, 31)}};

// `brinvolt-cli report NAME` over the first period case (none for a report
// without a period): the CSV it wrote, or the tool's error text in `error` and
// an empty result. `extra` adds options.
inline QString reportCsv(const QString& db, const char* name, QString& error, const QStringList& extra = {},
                         bool period = true)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QStringList args{QStringLiteral("--db"),  db, QStringLiteral("report"), QString::fromLatin1(name),
                     QStringLiteral("--csv"), csv};
    if (period)
        args << QStringLiteral("--from") << kPeriods[0].from.toString(Qt::ISODate) << QStringLiteral("--to")
             << kPeriods[0].to.toString(Qt::ISODate);
    if (runCli(args + extra, out, err) != 0) {
        error = errText.isEmpty() ? QStringLiteral("failed") : errText;
        return {};
    }
    QFile f(csv);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The totals row of a report's CSV holds the preview's totals as plain
// numbers, and the PDF's text the same totals as printed.
inline void expectCsvTotals(const QString& totalsRow, const ReportResult& preview, const QString& pdfText)
{
    const ReportLine* shown = preview.summary();
    ASSERT_TRUE(shown);
    const QStringList totals = totalsRow.split(u',');
    ASSERT_EQ(totals.size(), preview.columns.size());
    EXPECT_EQ(totals.first(), shown->caption);
    for (int c = 1; c < shown->texts.size(); ++c)
        if (!shown->texts.at(c).isEmpty()) {
            EXPECT_NEAR(totals.at(c).toDouble(), shown->values.at(c).toDouble(), 0.005) << c;
            EXPECT_TRUE(pdfText.contains(shown->texts.at(c))) << shown->texts.at(c).toStdString();
        }
}

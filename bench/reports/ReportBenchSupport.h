#pragma once

#include "reports/ReportEngine.h"
#include "reports/ReportPages.h"

#include <benchmark/benchmark.h>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <sys/resource.h>

// What the report benchmarks share: a folder for the files they write, the
// peak memory and the bare writer.

inline QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The process's peak resident memory so far, in MB (run one benchmark per
// process to read it for that benchmark alone).
inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// What the preview waits for before it shows anything: the rows read and page 1 laid out.
inline void showFirstPage(ReportDef def, Database& db)
{
    StreamedReport r;
    r.def = std::move(def);
    r.rows = ReportRowSource::stream(r.def, db);
    r.printed = QDateTime::currentDateTime();
    ReportPages pages(std::move(r), ReportState());
    pages.waitForPages(1);
    benchmark::DoNotOptimize(pages.available());
    pages.cancel();
}

// The bare writer: the pages' texts, fills and rules drawn with plain
// QPdfWriter calls (each text at its box's corner, no alignment), the rate a
// report's PDF is measured against.
inline void drawBare(const QList<RenderedPage>& pages, QPageLayout::Orientation orientation,
                     const QString& pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(720);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    QPainter p(&writer);
    p.setFont(ReportEngine::font(RenderItem::Font::Normal));
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const RenderItem& it : pages.at(i).items) {
            if (it.type == RenderItem::Type::Text)
                p.drawText(it.rect.bottomLeft(), it.text);
            else if (it.type == RenderItem::Type::Fill)
                p.fillRect(it.rect, it.color);
            else
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
        }
    }
}

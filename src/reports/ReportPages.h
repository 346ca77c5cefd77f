#pragma once

#include "reports/ReportEngine.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <QCache>
#include <QObject>
#include <thread>
#include <vector>

// The pages of a report for the preview, as a layout on a worker thread
// produces them: first the prepare pass (its pages say "Page n of …" until
// the count is known), then the render pass, whose pages replace them with
// the exact "Page n of N". Pages are kept in a compact encoded form and
// decoded when shown, a few of them cached. Everything but the worker runs
// on the thread that made the object.
class ReportPages : public QObject {
    Q_OBJECT
public:
    // Pages already laid out: all there, the count known.
    explicit ReportPages(const RenderedReport& rendered, QObject* parent = nullptr);
    // Starts the layout of a report whose rows are read, from the form's state `from`.
    ReportPages(StreamedReport report, const ReportState& from, QObject* parent = nullptr);
    ~ReportPages() override; // stops the layout and waits for it

    int available() const;              // pages laid out so far
    int count() const;                  // the page count; 0 until the prepare pass has ended
    bool done() const;                  // every page in its final form (or the layout stopped)
    RenderedPage page(int index) const; // 0-based, index < available()
    const RenderedReport& frame() const { return m_frame; }
    QString error() const;

    // Waits (without running the caller's events: what the worker signalled
    // meanwhile arrives when they next run) until `pages` pages are there, or
    // every page is final; false when the layout stopped before (cancelled or failed).
    bool waitForPages(int pages);
    bool waitUntilDone();
    // Stops the layout promptly; the pages so far stay.
    void cancel();
    bool cancelled() const { return m_cancel.load(); }

    // Once done(): the report for the workbook (its rows) and the form's state after the run.
    const StreamedReport* streamed() const { return m_streamed ? &m_report : nullptr; }
    ReportState stateAfter() const;

signals:
    void pagesAdded(int available);
    void countKnown(int count);
    void pageFinal(int index); // the page has its exact "Page n of N" now
    void finished();

private:
    void run();
    void store(int index, const RenderedPage& page);
    static QByteArray encode(const RenderedPage& page);
    static RenderedPage decode(const QByteArray& bytes);

    RenderedReport m_frame;
    StreamedReport m_report;
    ReportState m_from;
    bool m_streamed = false;
    mutable std::mutex m_mutex; // guards what the worker writes below
    std::condition_variable m_changed;
    struct Stored {
        QByteArray bytes;
        bool final = false; // laid out by the render pass
    };
    std::vector<Stored> m_pages;
    int m_count = 0;
    bool m_done = false;
    QString m_error;
    std::atomic<bool> m_cancel{false};
    mutable QCache<qint64, RenderedPage> m_decoded{4000}; // by page and pass; cost: items (about 40 pages)
    std::thread m_worker;
};

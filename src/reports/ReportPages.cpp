/*
 * Holds a report's pages for a preview, either all at once from a rendered report or as a worker
 * thread lays them out. The worker runs run(), which hands each page to store(). store() keeps the
 * page encoded under the mutex, wakes waiters on the condition variable and emits a signal.
 * Readers call available(), count(), page() and the wait methods from the object's thread. Every
 * field the worker writes is read under m_mutex, except m_cancel, which is atomic. The destructor
 * cancels and joins the worker, so the object cannot go away while run() still uses it.
 */
#include "reports/ReportPages.h"

#include <QDataStream>
#include <QIODevice>
#include <QThread>

ReportPages::ReportPages(const RenderedReport& rendered, QObject* parent) : QObject(parent)
{
    // The frame keeps everything but the pages, which are held encoded in m_pages. Every page is
    // final and m_done is already set, so no worker starts and the destructor has nothing to join.
    m_frame = rendered;
    m_frame.pages.clear();
    for (int i = 0; i < rendered.pageCount(); ++i)
        m_pages.push_back({encode(rendered.pages.at(i)), true});
    m_count = rendered.pageCount();
    m_done = true;
}

ReportPages::ReportPages(StreamedReport report, const ReportState& from, QObject* parent)
    : QObject(parent), m_report(std::move(report)), m_from(from), m_streamed(true)
{
    m_frame = m_report.frame();
    // Started last in the constructor body, after every member that run() reads has been set.
    m_worker = std::thread([this] { run(); });
}

ReportPages::~ReportPages()
{
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void ReportPages::run()
{
    try {
        // The prepare pass: its pages are shown until the render pass replaces them.
        ReportState state = m_from;
        int n = 0;
        ReportEngine(m_report.def, state)
            .prepare(
                m_report.rows, m_report.printed, [&](RenderedPage&& p) { store(n++, p); }, &m_cancel);
        {
            const std::lock_guard lock(m_mutex);
            m_report.renderState = state;
            // Set under the lock before the render pass starts, so count() becomes non-zero as
            // soon as the prepare pass ends.
            m_count = state.totalPages;
        }
        emit countKnown(state.totalPages);
        // Reset so that the render pass overwrites the prepare pass's pages from index 0.
        n = 0;
        m_report.render([&](RenderedPage&& p) { store(n++, p); }, &m_cancel);
    } catch (const ReportCancelled&) {
    } catch (const std::exception& e) {
        const std::lock_guard lock(m_mutex);
        m_error = QString::fromUtf8(e.what());
    }
    {
        const std::lock_guard lock(m_mutex);
        // Set on every exit, whether the run succeeded, was cancelled or failed, so a waiter is
        // always released.
        m_done = true;
    }
    m_changed.notify_all();
    emit finished();
}

void ReportPages::store(int index, const RenderedPage& page)
{
    QByteArray bytes = encode(page);
    bool added = false;
    {
        const std::lock_guard lock(m_mutex);
        // An index already held means the render pass is replacing a prepare page with its final
        // form. A new index is appended as a prepare page, and pagesAdded reports index + 1 pages
        // available.
        if (index < int(m_pages.size())) {
            m_pages[size_t(index)] = {std::move(bytes), true};
        } else {
            m_pages.push_back({std::move(bytes), false});
            added = true;
        }
    }
    m_changed.notify_all();
    if (added)
        emit pagesAdded(index + 1);
    else
        emit pageFinal(index);
}

int ReportPages::available() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_pages.size());
}

int ReportPages::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_count;
}

bool ReportPages::done() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

QString ReportPages::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

RenderedPage ReportPages::page(int index) const
{
    Stored stored;
    {
        const std::lock_guard lock(m_mutex);
        if (index < 0 || index >= int(m_pages.size()))
            return {};
        stored = m_pages[size_t(index)];
    }
    // A prepare page and its final replacement get different keys (index 3 gives 6 and 7), so the
    // old decoded page is never returned once the replacement exists.
    const qint64 key = qint64(index) * 2 + (stored.final ? 1 : 0);
    if (const RenderedPage* p = m_decoded.object(key))
        return *p;
    RenderedPage p = decode(stored.bytes);
    // The cost is the page's item count, at least 1, counted against the cache's limit of 4000.
    m_decoded.insert(key, new RenderedPage(p), qMax(1, int(p.items.size())));
    return p;
}

void ReportPages::cancel()
{
    m_cancel = true;
}

ReportState ReportPages::stateAfter() const
{
    const std::lock_guard lock(m_mutex);
    return StreamedReport::afterRun(m_from, m_report.renderState);
}

bool ReportPages::waitForPages(int pages)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return int(m_pages.size()) >= pages || m_done; });
    // True when enough pages exist, and also when the layout ended normally with fewer pages.
    // False only when it ended short through an error or a cancel, so callers still need to check
    // available().
    return int(m_pages.size()) >= pages || (m_error.isEmpty() && !m_cancel.load());
}

bool ReportPages::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done; });
    return m_error.isEmpty() && !m_cancel.load();
}

QByteArray ReportPages::encode(const RenderedPage& page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The items are written in a fixed field order: type, font, flags, colour, the rect's four
    // reals, then the text. decode reads them back in the same order, so the two must always
    // change together.
    out << qint32(page.items.size());
    for (const RenderItem& it : page.items)
        out << quint8(it.type) << quint8(it.font) << qint32(it.flags) << quint32(it.color.rgba())
            << it.rect.x() << it.rect.y() << it.rect.width() << it.rect.height() << it.text;
    return bytes;
}

RenderedPage ReportPages::decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    qint32 n = 0;
    in >> n;
    RenderedPage page;
    page.items.reserve(n);
    for (int i = 0; i < n; ++i) {
        quint8 type = 0, font = 0;
        qint32 flags = 0;
        quint32 rgba = 0;
        qreal x = 0, y = 0, w = 0, h = 0;
        RenderItem it;
        in >> type >> font >> flags >> rgba >> x >> y >> w >> h >> it.text;
        it.type = RenderItem::Type(type);
        it.font = RenderItem::Font(font);
        it.flags = flags;
        it.color = QColor::fromRgba(rgba);
        it.rect = QRectF(x, y, w, h);
        page.items << it;
    }
    return page;
}

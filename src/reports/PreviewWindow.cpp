/*
 * Runs the report preview dialog: a page view in a scroll area, a tab of thumbnails drawn on
 * demand and one of search results, two tool bars and a status bar. It works over ReportPages,
 * either its own built from a prepared report or pages still being laid out, and follows their
 * signals. New pages add thumbnail rows, a page made final redraws that page and its thumbnail,
 * and the count and the end update the status. Print, mail and the streamed exports first wait for
 * the layout to finish. RunReport streams a report's rows, opens the preview once its first page
 * is ready and keeps the state after it closes.
 */
#include "reports/PreviewWindow.h"

#include "data/Notifier.h"
#include "reports/Format.h"
#include "reports/ReportExport.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

// Paints one page at the preview's zoom, decoded when shown.
class PageView : public QWidget {
public:
    PageView(const ReportPages& pages, QWidget* parent) : QWidget(parent), m_pages(pages) {}
    void show(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        setFixedSize(scaled().toSize());
        update();
    }
    int page() const { return m_page; }
    // Pages are in decipoints, 720 to the inch, so at 100 % a page shows at its size on the
    // screen's logical DPI; at 96 DPI the scale is 0.1333 and a page 7200 decipoints wide is 960
    // pixels.
    qreal scale() const { return m_zoom * logicalDpiX() / 720.0; }
    QSizeF scaled() const { return m_pages.frame().pageSize * scale(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(rect(), Qt::white);
        // Pages not yet laid out stay blank white; the view's page is 1-based and the pages are
        // indexed from 0.
        if (m_page >= 1 && m_page <= m_pages.available())
            ReportEngine::paintPage(m_pages.page(m_page - 1), p, scale());
    }

private:
    const ReportPages& m_pages;
    int m_page = 1;
    double m_zoom = 1.0;
};

namespace {
// Thumbnails drawn when their row is painted, the drawn ones kept within a budget.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    ThumbnailDelegate(const ReportPages& pages, QSize icon, QObject* parent)
        : QStyledItemDelegate(parent), m_pages(pages), m_icon(icon)
    {
    }
    void forget(int index) { m_drawn.remove(index); }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The extra 12 and 24 pixels hold the 6 pixel side margins, the 4 pixel top margin and the
        // 2 plus 18 pixel caption that paint() draws below the image.
        return m_icon + QSize(12, 24);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, option.palette.highlight());
        const QRect icon(option.rect.left() + 6, option.rect.top() + 4, m_icon.width(), m_icon.height());
        p->drawImage(icon, thumbnail(index.row()));
        p->drawRect(icon.adjusted(0, 0, -1, -1));
        p->drawText(QRect(option.rect.left(), icon.bottom() + 2, option.rect.width(), 18), Qt::AlignCenter,
                    index.data().toString());
    }

private:
    QImage thumbnail(int row) const
    {
        // A cached image is returned as a copy; a missing one is painted at the scale that fits
        // the page's width to the icon's width, so 100 over a page 7200 wide gives about 0.014.
        if (const QImage* img = m_drawn.object(row))
            return *img;
        QImage img(m_icon, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        ReportEngine::paintPage(m_pages.page(row), p, m_icon.width() / m_pages.frame().pageSize.width());
        p.end();
        // QCache takes ownership of the image and, at the default cost of 1, holds at most 200,
        // dropping the least recently used; pageFinal drops a page's entry so it is redrawn.
        m_drawn.insert(row, new QImage(img));
        return img;
    }

    const ReportPages& m_pages;
    QSize m_icon;
    mutable QCache<int, QImage> m_drawn{200}; // about 12 MB
};
} // namespace

// With a prepared report the window builds and owns its ReportPages from the rendered report, and
// keeps the report so the exports use its definition, result and rendering as they are.
PreviewWindow::PreviewWindow(const PreparedReport& report, PreviewContext context, QWidget* parent)
    : QDialog(parent), m_ownPages(std::make_unique<ReportPages>(report.rendered)), m_pages(m_ownPages.get()),
      m_prepared(&report), m_ctx(std::move(context)), m_printer(QPrinter::HighResolution)
{
    build();
}

// Over pages the caller owns, as RunReport's live pages, which must outlive the window; m_prepared
// stays null, so the exports wait for the layout.
PreviewWindow::PreviewWindow(ReportPages& pages, PreviewContext context, QWidget* parent)
    : QDialog(parent), m_pages(&pages), m_ctx(std::move(context)), m_printer(QPrinter::HighResolution)
{
    build();
}

void PreviewWindow::build()
{
    const RenderedReport& frame = m_pages->frame();
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Report Preview : ") + frame.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The printer starts on A4 in the report's orientation; Printer setup can change both before
    // printing.
    m_printer.setPageOrientation(frame.orientation);
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setDocName(frame.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolBars(layout);
    auto* split = new QSplitter(this);
    m_tabs = new QTabWidget(split);
    m_thumbs = new QListWidget(m_tabs);
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setIconSize(QSize(100, 142));
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setUniformItemSizes(true);
    // The delegate is parented to the list and dies with it; the pageFinal handler holds this raw
    // pointer to drop cached thumbnails.
    auto* thumbs = new ThumbnailDelegate(*m_pages, m_thumbs->iconSize(), m_thumbs);
    m_thumbs->setItemDelegate(thumbs);
    m_results = new QListWidget(m_tabs);
    m_tabs->addTab(m_thumbs, QStringLiteral("Thumbnails"));
    m_tabs->addTab(m_results, QStringLiteral("Search result"));
    m_scroll = new QScrollArea(split);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(*m_pages, m_scroll);
    m_scroll->setWidget(m_view);
    split->addWidget(m_tabs);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    auto* status = new QStatusBar(this);
    m_progress = new QProgressBar(status);
    m_progress->setRange(0, 100);
    m_pageLabel = new QLabel(status);
    status->addWidget(m_progress);
    status->addWidget(m_pageLabel);
    layout->addWidget(status);
    // Row 0 is page 1; a row of -1, as when the list has no current row, is ignored.
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            goToPage(row + 1);
    });
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* it) { goToPage(it->data(Qt::UserRole).toInt()); });
    connect(m_pages, &ReportPages::pagesAdded, this, &PreviewWindow::addThumbnails);
    connect(m_pages, &ReportPages::countKnown, this, &PreviewWindow::updateStatus);
    // The final count is taken as the latest final page's index plus one. Only the big view
    // showing that page repaints.
    connect(m_pages, &ReportPages::pageFinal, this, [this, thumbs](int index) {
        m_finalPages = index + 1;
        thumbs->forget(index);
        if (index + 1 == m_page)
            m_view->update();
        updateStatus();
    });
    connect(m_pages, &ReportPages::finished, this, [this] {
        m_thumbs->viewport()->update();
        updateStatus();
    });
    // Pages that are already done count all their laid-out pages as final; otherwise the count
    // grows through pageFinal.
    m_finalPages = m_pages->done() ? m_pages->available() : 0;
    m_view->show(1, 1.0);
    // Rows for the pages already laid out are added here; pages laid out later come through
    // pagesAdded.
    addThumbnails(m_pages->available());
}

PreviewWindow::~PreviewWindow() = default;

namespace {
// A tool-bar action with the theme's icon beside its text; the text is also
// its tool tip and its name in menus.
QAction* addTool(QToolBar* bar, const QString& text, const char* icon)
{
    QAction* action = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
    action->setToolTip(text);
    return action;
}

QToolBar* toolRow(QWidget* parent, const QString& name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(18, 18));
    return bar;
}
} // namespace

// Two rows, so that every action is seen on a 1366 x 768 screen: zoom and
// pages above; search, printer, mail, export and close below.
void PreviewWindow::buildToolBars(QVBoxLayout* layout)
{
    QToolBar* view = toolRow(this, QStringLiteral("viewTools"));
    QToolBar* output = toolRow(this, QStringLiteral("outputTools"));
    layout->addWidget(view);
    layout->addWidget(output);
    connect(addTool(view, QStringLiteral("Zoom to fit"), "zoom-fit-best-symbolic"), &QAction::triggered, this,
            &PreviewWindow::zoomToFit);
    connect(addTool(view, QStringLiteral("Zoom to width"), "zoom-in-symbolic"), &QAction::triggered, this,
            &PreviewWindow::zoomToWidth);
    connect(addTool(view, QStringLiteral("100 %"), "zoom-original-symbolic"), &QAction::triggered, this,
            [this] { setZoom(1.0); });
    view->addSeparator();
    connect(addTool(view, QStringLiteral("First page"), "go-first-symbolic"), &QAction::triggered, this,
            [this] { goToPage(1); });
    connect(addTool(view, QStringLiteral("Previous page"), "go-previous-symbolic"), &QAction::triggered, this,
            [this] { goToPage(m_page - 1); });
    connect(addTool(view, QStringLiteral("Next page"), "go-next-symbolic"), &QAction::triggered, this,
            [this] { goToPage(m_page + 1); });
    connect(addTool(view, QStringLiteral("Last page"), "go-last-symbolic"), &QAction::triggered, this,
            [this] { goToPage(pageCount()); });
    m_goTo = new QSpinBox(view);
    // The range grows in addThumbnails as pages are laid out.
    m_goTo->setRange(1, 1);
    m_goTo->setMinimumWidth(70);
    view->addWidget(m_goTo);
    connect(addTool(view, QStringLiteral("Go to page"), "go-jump-symbolic"), &QAction::triggered, this,
            [this] { goToPage(m_goTo->value()); });
    buildOutputTools(output);
}

void PreviewWindow::buildOutputTools(QToolBar* bar)
{
    m_searchText = new QLineEdit(bar);
    m_searchText->setPlaceholderText(QStringLiteral("Search text"));
    m_searchText->setMaximumWidth(200);
    bar->addWidget(m_searchText);
    connect(addTool(bar, QStringLiteral("Search"), "edit-find-symbolic"), &QAction::triggered, this,
            [this] { search(m_searchText->text()); });
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] { search(m_searchText->text()); });
    bar->addSeparator();
    connect(addTool(bar, QStringLiteral("Printer setup"), "document-page-setup-symbolic"),
            &QAction::triggered, this, [this] {
                QPageSetupDialog d(&m_printer, this);
                d.exec();
            });
    connect(addTool(bar, QStringLiteral("Print"), "document-print-symbolic"), &QAction::triggered, this,
            [this] {
                QPrintDialog d(&m_printer, this);
                // The dialog offers only the pages laid out so far; print() waits for the rest
                // before choosing its range.
                d.setMinMax(1, pageCount());
                if (d.exec() == QDialog::Accepted)
                    print(m_printer);
            });
    connect(addTool(bar, QStringLiteral("E-mail"), "mail-send-symbolic"), &QAction::triggered, this,
            &PreviewWindow::mail);
    bar->addSeparator();
    connect(addTool(bar, QStringLiteral("Export to XL"), "x-office-spreadsheet-symbolic"),
            &QAction::triggered, this, [this] { exportTo(ExportKind::Spreadsheet); });
    connect(addTool(bar, QStringLiteral("Export to PDF"), "document-save-as-symbolic"), &QAction::triggered,
            this, [this] { exportTo(ExportKind::Pdf); });
    bar->addSeparator();
    connect(addTool(bar, QStringLiteral("Close"), "window-close-symbolic"), &QAction::triggered, this,
            &QDialog::accept);
}

// A row for each page laid out; the thumbnail is drawn when its row is shown.
void PreviewWindow::addThumbnails(int available)
{
    // Counting from the rows already present means a repeated or smaller count adds nothing and no
    // row is added twice.
    for (int i = m_thumbs->count(); i < available; ++i)
        m_thumbs->addItem(QString::number(i + 1));
    // Kept at least 1, so the range stays 1 to 1 while no page is laid out.
    m_goTo->setMaximum(qMax(1, available));
    updateStatus();
}

int PreviewWindow::pageCount() const
{
    return m_pages->available();
}

void PreviewWindow::goToPage(int page)
{
    // Out-of-range pages are clamped: Next on the last of 5 pages stays on 5, Previous on page 1
    // stays on 1, and with no page laid out it is page 1; each move scrolls back to the page's
    // top.
    m_page = qBound(1, page, qMax(1, pageCount()));
    m_view->show(m_page, m_zoom);
    m_scroll->verticalScrollBar()->setValue(0);
    updateStatus();
}

void PreviewWindow::setZoom(double zoom)
{
    // The zoom is held between 5 % and 800 %.
    m_zoom = qBound(0.05, zoom, 8.0);
    m_view->show(m_page, m_zoom);
    updateStatus();
}

void PreviewWindow::zoomToFit()
{
    // Dividing the view's size by the zoom gives the page's size at 100 %, so fitting works from
    // any zoom: a 1000 x 1400 page in a 800 x 700 viewport gets 0.5, the smaller of 0.8 and 0.5.
    const QSizeF page = m_view->scaled() / m_zoom;
    const QSize room = m_scroll->viewport()->size();
    setZoom(qMin(room.width() / page.width(), room.height() / page.height()));
}

void PreviewWindow::zoomToWidth()
{
    const QSizeF page = m_view->scaled() / m_zoom;
    // The vertical scroll bar's width is taken off first, so a page taller than the viewport fits
    // beside the bar.
    setZoom((m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width()) /
            page.width());
}

QList<int> PreviewWindow::search(const QString& text)
{
    m_results->clear();
    QList<int> pages;
    if (text.isEmpty())
        return pages;
    const int n = pageCount();
    for (int i = 0; i < n; ++i)
        for (const RenderItem& it : m_pages->page(i).items)
            if (it.type == RenderItem::Type::Text && it.text.contains(text, Qt::CaseInsensitive)) {
                auto* item =
                    new QListWidgetItem(QStringLiteral("Page %1: %2").arg(i + 1).arg(it.text), m_results);
                item->setData(Qt::UserRole, i + 1);
                if (pages.isEmpty() || pages.last() != i + 1)
                    pages << i + 1;
            }
    // An empty text only clears the list; otherwise the results tab comes forward even when
    // nothing matched, and the view moves to the first matching page.
    m_tabs->setCurrentWidget(m_results);
    if (!pages.isEmpty())
        goToPage(pages.first());
    return pages;
}

void PreviewWindow::exportTo(ExportKind kind)
{
    // A chooser in the context replaces the save dialog; an empty name, as from Cancel, ends the
    // export.
    const QString name = m_ctx.chooseFile ? m_ctx.chooseFile(this)
                                          : QFileDialog::getSaveFileName(this, QStringLiteral("Save report"));
    if (name.isEmpty())
        return;
    // A prepared report is exported from its held definition, result and rendering; streamed pages
    // are awaited, then the PDF is written from the pages shown and the spreadsheet from the
    // streamed report.
    if (m_prepared) {
        exportReport(kind, name, m_prepared->def, m_prepared->result, m_prepared->rendered, m_ctx.notifier);
        return;
    }
    if (!m_pages->waitUntilDone()) // closed or failed meanwhile
        return;
    exportReport(
        kind, name, m_ctx.notifier, [this](const QString& file) { writePdf(file); },
        [this](const QString& file) { ReportExport::writeXlsx(*m_pages->streamed(), file); });
}

// The pages as shown, each with its exact "Page n of N".
void PreviewWindow::writePdf(const QString& fileName)
{
    // Each laid-out page is fetched by its 0-based index as the writer asks for it.
    ReportExport::writePdf(
        m_pages->frame(), m_pages->available(), [this](int i) { return m_pages->page(i); }, fileName);
}

void PreviewWindow::mail()
{
    if (!m_pages->waitUntilDone())
        return;
    // The attachment is the PDF writePdf makes, written in the context's folder or else the
    // current directory.
    mailReport(
        m_pages->frame().title, [this](const QString& file) { writePdf(file); }, m_ctx.businessName,
        m_ctx.mail, m_ctx.recipients, m_ctx.notifier,
        m_ctx.mailFolder.isEmpty() ? QDir::currentPath() : m_ctx.mailFolder);
}

void PreviewWindow::print(QPrinter& printer)
{
    if (!m_pages->waitUntilDone())
        return;
    // Full-page mode puts the painter's origin at the paper's corner, as the page's coordinates
    // expect.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return;
    // A bound of 0 means none was chosen: no range prints every page, and from 3 to 10 of 6 pages
    // prints 3 to 6.
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? qMin(printer.toPage(), pageCount()) : pageCount();
    // The printer's dots per inch over 720 maps decipoints to its units, 0.8333 at 600 DPI.
    const qreal scale = printer.resolution() / 720.0;
    for (int i = first; i <= last; ++i) {
        // Each page after the first starts a new sheet; the first goes on the sheet begin()
        // opened.
        if (i > first)
            printer.newPage();
        ReportEngine::paintPage(m_pages->page(i - 1), p, scale);
    }
    p.end();
}

QString PreviewWindow::statusText() const
{
    return ReportText::pageOf(m_page, m_pages->count());
}

void PreviewWindow::updateStatus()
{
    const int count = m_pages->count();
    // Progress is the share of final pages in the known count, 25 for 3 of 12; it is 100 once done
    // and 0 while the count is 0.
    m_progress->setValue(m_pages->done() ? 100 : count > 0 ? m_finalPages * 100 / count : 0);
    m_pageLabel->setText(statusText() + QStringLiteral("   %1 %").arg(qRound(m_zoom * 100)));
    if (m_goTo)
        m_goTo->setValue(m_page);
}

QAction* PreviewWindow::action(const QString& text) const
{
    // The first QAction child whose caption or tool tip equals the text is returned; tool-bar
    // actions have both set to their text.
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == text || a->toolTip() == text)
            return a;
    return nullptr;
}

void PreviewWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each show resets the zoom to 100 %, whatever it was before.
    setZoom(1.0);
}

bool PreviewWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        setZoom(1.0); // 100 % whenever the window is activated
    return QDialog::event(e);
}

void PreviewWindow::done(int result)
{
    // The layout is cancelled before the dialog closes, so it stops however the window closes:
    // Close, Escape or the title bar.
    m_pages->cancel();
    QDialog::done(result);
}

void RunReport(ReportDef def, ReportState& state, Database& db, PreviewContext context, QWidget* parent)
{
    StreamedReport report;
    // The rows are streamed before the definition is moved into the report, since streaming reads
    // def.
    report.rows = ReportRowSource::stream(def, db);
    report.def = std::move(def);
    report.printed = QDateTime::currentDateTime();
    ReportPages pages(std::move(report), state);
    // When no first page comes and no error is set, the window still opens, on an empty page.
    if (!pages.waitForPages(1) && !pages.error().isEmpty())    // the window opens on its first page
        throw std::runtime_error(pages.error().toStdString()); // as a failing data pass would
    PreviewWindow w(pages, std::move(context), parent);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
    // The state, with the prepare pass's page count, is stored back only when the count is above
    // 0; a run closed before that keeps the old state.
    if (pages.count() > 0)
        state = pages.stateAfter();
}

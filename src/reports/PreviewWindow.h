#pragma once

#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/ReportMail.h"
#include "reports/ReportPages.h"

#include <functional>
#include <QDialog>
#include <QPrinter>

class Notifier;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolBar;
class PageView;

// What the preview needs besides the report: the message notices, the mail
// settings and list, and the save dialog (tests answer it themselves).
struct PreviewContext {
    Notifier& notifier;
    QString businessName;
    MailSettings mail;
    QList<MailRecipient> recipients;
    QString mailFolder; // where the attachment is written; empty: the current directory
    std::function<QString(QWidget* parent)> chooseFile;
};

// The report preview: pages at 100 % when shown, zoom to fit, to width and
// 100 %, page navigation, search with a result list, thumbnails, printer
// setup and print, e-mail, "Export to XL", "Export to PDF" and "Close"; the
// status bar shows the progress and the page. Over pages still being laid
// out it shows, navigates, searches and draws thumbnails of those laid out
// so far ("Page 1 of …" until the count is known); print, mail and the
// exports wait for the last page. Closing it stops the layout.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const PreparedReport& report, PreviewContext context, QWidget* parent = nullptr);
    PreviewWindow(ReportPages& pages, PreviewContext context, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int currentPage() const { return m_page; } // 1-based
    int pageCount() const;                     // pages laid out so far
    ReportPages& pages() const { return *m_pages; }
    void goToPage(int page);
    double zoom() const { return m_zoom; } // 1.0 = 100 %
    void setZoom(double zoom);
    void zoomToFit();
    void zoomToWidth();
    // Fills the "Search result" list; returns the pages that hold the text.
    QList<int> search(const QString& text);
    void exportTo(ExportKind kind);
    void mail();
    void print(QPrinter& printer);
    QString statusText() const;
    QAction* action(const QString& text) const; // a tool-bar action by its caption or tool tip

    void done(int result) override; // stops the layout

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void build();
    void buildToolBars(class QVBoxLayout* layout);
    void buildOutputTools(QToolBar* bar);
    void addThumbnails(int available);
    void updateStatus();
    void writePdf(const QString& fileName);

    std::unique_ptr<ReportPages> m_ownPages;
    ReportPages* m_pages = nullptr;
    const PreparedReport* m_prepared = nullptr; // held pages and lines: exported as they are
    PreviewContext m_ctx;
    int m_page = 1;
    double m_zoom = 1.0;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_thumbs = nullptr;
    QListWidget* m_results = nullptr;
    QLineEdit* m_searchText = nullptr;
    QSpinBox* m_goTo = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPrinter m_printer;
    int m_finalPages = 0;
};

// Runs a report as every launcher does: reads its rows, opens the preview at
// its first page while the prepare pass (its page count kept in the state)
// and the render pass go on behind it; returns when the preview is closed.
// Database errors reach the caller.
void RunReport(ReportDef def, ReportState& state, Database& db, PreviewContext context, QWidget* parent);

/*
 * Builds the Day End page: a read-only memo in a fixed-width font that shows the DayEnd object's
 * report text, with Print and Exit buttons. The constructor wires DayEnd's three callbacks to the
 * page. Each text change redraws the memo, an early stop emits exitRequested, and the trading date
 * DayEnd reads is copied into the run values. runDayEnd refreshes the user name before each run,
 * and Print passes the current text to the report launcher under the memo's form name.
 */
#include "dayend/DayEndPage.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "reports/TextReport.h"
#include "ui/kit/PageParts.h"
#include "ui/RunValues.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString DayEndPage::kCaption = QStringLiteral("Day End");
const QString DayEndPage::kHeading = QStringLiteral("System Day End");
const QString DayEndPage::kSubHeading =
    QStringLiteral("Perform Day-End procedures to close off for the session");
const QString DayEndPage::kReportTitle = QStringLiteral("Day-End Processing Report");

namespace {
const QString kForm = QStringLiteral("memoDayEnd");
}

// m_dayEnd takes the context's user name as it stands at construction; runDayEnd replaces it
// before every run.
DayEndPage::DayEndPage(PageContext& context, QWidget* parent)
    : Page(parent), m_ctx(context), m_dayEnd(context.dm, context.notifier, context.run.userName)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(kHeading, kSubHeading, this));

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(kForm);
    m_memo->setReadOnly(true);
    // Without wrapping, each report line stays one row, so its columns keep their place.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report's columns line up by characters, its TABs at every eighth.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_memo->setFont(mono);
    // Eight space widths per stop; with a space advance of 7 pixels, for example, the stops fall
    // every 56 pixels.
    m_memo->setTabStopDistance(8 * QFontMetricsF(mono).horizontalAdvance(u' '));
    layout->addWidget(m_memo, 1);

    auto* bar = new QHBoxLayout;
    m_print = kit::touchButton(QStringLiteral("Print"), this);
    auto* exit = kit::touchButton(QStringLiteral("Exit"), this, QStringLiteral("Cancel"));
    bar->addStretch(1);
    bar->addWidget(m_print);
    bar->addWidget(exit);
    layout->addLayout(bar);

    // DayEnd calls these callbacks during run, so they must be set before the first run.
    m_dayEnd.closePage = [this] { btnDECloseClick(); };
    m_dayEnd.textChanged = [this] { showText(); };
    m_dayEnd.tradingDateSet = [this](const QDate& d) { m_ctx.run.tradingDate = d; };
    connect(exit, &QPushButton::clicked, this, &DayEndPage::btnDECloseClick);
    connect(m_print, &QPushButton::clicked, this, &DayEndPage::printClick);
}

bool DayEndPage::runDayEnd(const QDate& today)
{
    // The page is made before the login: the log entries carry the user logged in now.
    m_dayEnd.setUserName(m_ctx.run.userName);
    // NotConfirmed, Refused and Held all give false; only Completed tells the caller to end the
    // program.
    return m_dayEnd.run(today) == DayEnd::Outcome::Completed;
}

void DayEndPage::showText()
{
    // The whole memo is rebuilt from the full text each time, which also covers the text being
    // emptied.
    m_memo->setPlainText(m_dayEnd.text().join(u'\n'));
}

void DayEndPage::btnDECloseClick()
{
    Q_EMIT exitRequested();
}

// Prints the day-end text on the page as a text report.
void DayEndPage::printClick()
{
    // Before any run the text is empty, so Print shows the error instead of an empty report.
    if (m_dayEnd.text().isEmpty()) {
        m_ctx.notifier.errorCloses(QStringLiteral("No information to print"));
        return;
    }
    // kForm names both the report built and the catalog state it is printed with.
    RunReport(TextReport::build(kForm, kReportTitle, m_ctx.run.businessName, m_dayEnd.text()),
              ReportCatalog::state(kForm), m_ctx.dm.DBConnect(), previewContext(m_ctx), this);
}

/*
 * Builds the home page's figures. A DashboardView lays out four FigureTiles in a row above three
 * ChartTiles, and each tile passes its NavAction through clicked on to the view's actionRequested.
 * showFigures fills every tile's texts or chart from one Figures value and only then makes the
 * tiles visible, keeping the debtors tile hidden after setDebtorsShown(false). showUnavailable
 * hides all tiles and shows the reason label instead. setLogo needs the constructor's layout,
 * since it inserts into the row placed at grid cell (0, 0).
 */
#include "app/DashboardView.h"

#include "app/DashboardCharts.h"
#include "reports/Format.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
namespace C = Navigation::Cmd;

// The cents become whole units before formatting, e.g. 123456 cents is 1234.56, shown with the
// grouped two-decimal pattern.
QString money(qint64 cents)
{
    return formatNumber(QStringLiteral("#,###,##0.00"), double(cents) / 100.0);
}

// Labels are told apart only by object name: the view's style sheet picks their colour and size by
// the names given here, such as QLabel#tileValue.
QLabel* label(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The title label goes first in a vertical layout; subclasses add their own widgets to that same
// layout through layout().
DashboardTile::DashboardTile(const QString& objectName, const NavAction& action, QWidget* parent)
    : QFrame(parent), m_action(action)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    m_title = label("tileTitle", this);
    layout->addWidget(m_title);
}

// A click counts only when the left button is released inside the tile, so pressing and then
// dragging off the tile cancels it; the base handler runs either way.
void DashboardTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_action);
    QFrame::mouseReleaseEvent(event);
}

// The value and note sit below the title, and the trailing stretch keeps the three labels at the
// top when the row gives the tile more height than they need.
FigureTile::FigureTile(const QString& objectName, const NavAction& action, QWidget* parent)
    : DashboardTile(objectName, action, parent)
{
    m_value = label("tileValue", this);
    m_note = label("tileNote", this);
    m_note->setWordWrap(true);
    layout()->addWidget(m_value);
    layout()->addWidget(m_note);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

void FigureTile::setTexts(const QString& title, const QString& value, const QString& note)
{
    this->title()->setText(title);
    m_value->setText(value);
    m_note->setText(note);
}

ChartTile::ChartTile(const QString& objectName, const NavAction& action, QWidget* parent)
    : DashboardTile(objectName, action, parent)
{
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // The tile takes the clicks: the chart shows, the tile opens.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->setMinimumHeight(150);
    layout()->addWidget(m_view);
}

// setChart on the view does not delete the chart it replaces, so the old one is deleted here,
// after the swap, and the view never points at a deleted chart.
void ChartTile::setChart(const QString& title, QChart* chart)
{
    this->title()->setText(title);
    // The view releases the chart it showed; the tile owns them.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

// Every tile is parented to the view and wired to actionRequested here, so a click on any tile
// reaches the view's listeners with that tile's own action.
template <class T> T* DashboardView::tile(const char* name, const NavAction& action)
{
    T* t = new T(QString::fromLatin1(name), action, this);
    connect(t, &DashboardTile::clicked, this, &DashboardView::actionRequested);
    return t;
}

DashboardView::DashboardView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    m_takings =
        tile<FigureTile>("tileTakings", NavAction::command(C::report(QStringLiteral("TfrmInvSummary"))));
    m_reorder =
        tile<FigureTile>("tileReorder", NavAction::command(C::report(QStringLiteral("TfrmReorderRep"))));
    m_suppliers = tile<FigureTile>("tileSuppliers", NavAction::page(QStringLiteral("GRV Payment")));
    m_debtors = tile<FigureTile>("tileDebtors", NavAction::page(QStringLiteral("DebtorPayment")));
    // No report lists the sales by hour: the invoice summary lists the day's sales with their times.
    m_byHour =
        tile<ChartTile>("chartByHour", NavAction::command(C::report(QStringLiteral("TfrmInvSummary"))));
    m_byDay =
        tile<ChartTile>("chartByDay", NavAction::command(C::report(QStringLiteral("TfrmConsTurnList"))));
    m_top =
        tile<ChartTile>("chartTopItems", NavAction::command(C::report(QStringLiteral("TfrmTopItemsRep"))));
    m_unavailable = label("dashboardUnavailable", this);
    m_unavailable->setWordWrap(true);
    m_unavailable->hide();

    // Row 0 holds the tile row across both columns; the hour and day charts stack in column 0
    // (rows 1 and 2), the top items chart spans both rows in column 1, and the unavailable text
    // lies under them all in row 3. Stretch 3 to 2 gives column 0 three fifths of the extra width.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (FigureTile* t : {m_takings, m_reorder, m_suppliers, m_debtors})
        row->addWidget(t, 1);
    m_grid->addLayout(row, 0, 0, 1, 2);
    m_grid->addWidget(m_byHour, 1, 0);
    m_grid->addWidget(m_byDay, 2, 0);
    m_grid->addWidget(m_top, 1, 1, 2, 1);
    m_grid->addWidget(m_unavailable, 3, 0, 1, 2);
    m_grid->setColumnStretch(0, 3);
    m_grid->setColumnStretch(1, 2);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 1);
    setStyleSheet(QStringLiteral(R"(
DashboardTile { background: #f7f9fb; border: 1px solid #d5dde5; border-radius: 8px; }
DashboardTile:hover { background: #eef4fa; border-color: #7fa7c8; }
QLabel { background: transparent; border: none; }
QLabel#tileTitle { color: #2f5f82; font-weight: bold; }
QLabel#tileValue { color: #1c2733; font-size: 19pt; font-weight: bold; }
QLabel#tileNote { color: #56616c; }
QLabel#dashboardUnavailable { color: #8a4b4b; }
)"));
    for (DashboardTile* t : tiles())
        t->hide();
}

void DashboardView::setLogo(QWidget* logo)
{
    logo->setMinimumSize(160, 100);
    logo->setMaximumWidth(240);
    // The row is the layout at cell (0, 0); index 0 puts the logo before the takings tile, with
    // the same stretch 1 each tile has.
    static_cast<QHBoxLayout*>(m_grid->itemAtPosition(0, 0)->layout())->insertWidget(0, logo, 1);
}

QList<DashboardTile*> DashboardView::tiles() const
{
    return {m_takings, m_reorder, m_suppliers, m_debtors, m_byHour, m_byDay, m_top};
}

// Hiding happens at once, but showing again waits for the next showFigures, which reads
// m_debtorsShown when it makes the tiles visible.
void DashboardView::setDebtorsShown(bool shown)
{
    m_debtorsShown = shown;
    if (!shown)
        m_debtors->hide();
}

// All contents are set before any tile is shown. The unavailable text is hidden again because a
// read that failed once may succeed on a later refresh.
void DashboardView::showFigures(const DashboardFigures::Figures& f)
{
    namespace F = DashboardFigures;
    showTakings(f.takings);
    // The singular note is only for exactly one item: 0 gives "items to order".
    m_reorder->setTexts(tr("Below re-order level"), QString::number(f.belowReorder),
                        f.belowReorder == 1 ? tr("item to order") : tr("items to order"));
    m_suppliers->setTexts(tr("Owed to suppliers"), money(f.owedToSuppliers), tr("GRVs not paid in full"));
    m_debtors->setTexts(tr("Debtors owe"), money(f.owedByDebtors), tr("account sales not paid in full"));
    m_byHour->setChart(tr("Sales by hour, %1").arg(ReportText::shortDate(f.tradingDate)),
                       DashboardCharts::byHour(f.byHour));
    m_byDay->setChart(tr("Sales per day, last %1 days").arg(F::kDays), DashboardCharts::byDay(f.byDay));
    m_top->setChart(tr("Top %1 items by turnover, last %2 days").arg(F::kTopItems).arg(F::kTopDays),
                    DashboardCharts::topItems(f.topItems));
    for (DashboardTile* t : tiles())
        t->setVisible(t != m_debtors || m_debtorsShown);
    m_unavailable->hide();
}

// The note is two lines joined by a newline: "1 sale" or "N sales" for today, then last week's
// short day name, its day/month and that day's total.
void DashboardView::showTakings(const DashboardFigures::Takings& t)
{
    // Last week's figure is its whole day: today's is only so far.
    const QString sales = t.today.invoices == 1 ? tr("1 sale") : tr("%1 sales").arg(t.today.invoices);
    const QString lastWeek =
        tr("last %1 %2: %3")
            .arg(QLocale().dayName(t.lastWeek.date.dayOfWeek(), QLocale::ShortFormat),
                 t.lastWeek.date.toString(QStringLiteral("dd/MM")), money(t.lastWeek.cents));
    m_takings->setTexts(tr("Takings %1").arg(ReportText::shortDate(t.today.date)), money(t.today.cents),
                        sales + u'\n' + lastWeek);
}

// Every tile is hidden, debtors included whatever setDebtorsShown said, and the reason stays in
// their place until the next showFigures.
void DashboardView::showUnavailable(const QString& reason)
{
    for (DashboardTile* t : tiles())
        t->hide();
    m_unavailable->setText(tr("The figures could not be read: %1").arg(reason));
    m_unavailable->show();
}

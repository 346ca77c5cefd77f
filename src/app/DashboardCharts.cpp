#include "app/DashboardCharts.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace {
const QColor kBar(0x2f, 0x5f, 0x82);
const QColor kToday(0x80, 0xa3, 0x74);
const QColor kGrid(0xdd, 0xe3, 0xe9);
const QColor kText(0x34, 0x49, 0x5e);

QFont axisFont()
{
    QFont f;
    f.setPointSize(8);
    return f;
}

QChart* plainChart()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

// The axis of amounts: from 0, a few round ticks, no decimals.
QValueAxis* amountAxis(qreal highest)
{
    auto* axis = new QValueAxis;
    // A scale of at least 100, so that small or no sales do not repeat 0 and 1 up the axis.
    axis->setRange(0, std::max(highest * 1.08, 100.0));
    axis->setTickCount(5);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setLabelsFont(axisFont());
    axis->setLabelsColor(kText);
    axis->setGridLineColor(kGrid);
    return axis;
}

QBarCategoryAxis* categoryAxis(const QStringList& categories)
{
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    axis->setLabelsFont(axisFont());
    axis->setLabelsColor(kText);
    axis->setGridLineVisible(false);
    return axis;
}

QBarSet* barSet(const QList<qreal>& values, const QColor& colour)
{
    auto* set = new QBarSet(QString());
    set->append(values);
    set->setColor(colour);
    set->setBorderColor(colour);
    return set;
}

// A chart of the bars: categories along one side (`categoriesAt`), amounts from 0 along the other.
QChart* chartOf(QAbstractBarSeries* series, QAbstractAxis* names, const QList<qreal>& values,
                Qt::Alignment categoriesAt)
{
    QChart* chart = plainChart();
    chart->addSeries(series);
    const qreal highest = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    if (highest <= 0) {
        chart->setTitle(QStringLiteral("No sales"));
        chart->setTitleBrush(kText);
    }
    QValueAxis* amounts = amountAxis(highest);
    chart->addAxis(names, categoriesAt);
    chart->addAxis(amounts, categoriesAt == Qt::AlignBottom ? Qt::AlignLeft : Qt::AlignBottom);
    series->attachAxis(names);
    series->attachAxis(amounts);
    return chart;
}

// Bars along a horizontal category axis; `marked` bars (the trading date) stand out.
QChart* columns(QAbstractAxis* categories, const QList<qreal>& values, int marked)
{
    // The marked bar is a second set stacked on the same slot, so that every bar keeps its width.
    auto* series = new QStackedBarSeries;
    QList<qreal> rest = values, mark(values.size(), 0);
    if (marked >= 0 && marked < values.size()) {
        mark[marked] = values[marked];
        rest[marked] = 0;
    }
    series->append(barSet(rest, kBar));
    if (marked >= 0)
        series->append(barSet(mark, kToday));
    series->setBarWidth(0.8);
    return chartOf(series, categories, values, Qt::AlignBottom);
}

qreal units(qint64 cents)
{
    return qreal(cents) / 100.0;
}
} // namespace

namespace DashboardCharts {

QChart* byHour(const std::array<qint64, 24>& cents)
{
    // The usual trading hours always show; hours outside them only when something was sold.
    int first = 8, last = 20;
    for (int h = 0; h < 24; ++h)
        if (cents[std::size_t(h)] != 0) {
            first = std::min(first, h);
            last = std::max(last, h);
        }
    QStringList hours;
    QList<qreal> values;
    for (int h = first; h <= last; ++h) {
        hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        values << units(cents[std::size_t(h)]);
    }
    return columns(categoryAxis(hours), values, -1);
}

QChart* byDay(const QList<DashboardFigures::DaySales>& days)
{
    // Thirty dates do not fit side by side in a quarter of the screen: the
    // trading date and the same weekday of the weeks before it are named.
    auto* dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setRange(-0.5, qreal(days.size()) - 0.5);
    dates->setLabelsFont(axisFont());
    dates->setLabelsColor(kText);
    dates->setGridLineVisible(false);
    QList<qreal> values;
    for (int i = 0; i < days.size(); ++i) {
        values << units(days[i].cents);
        if ((days.size() - 1 - i) % 7 == 0)
            dates->append(days[i].date.toString(QStringLiteral("dd/MM")), i);
    }
    QChart* chart = columns(dates, values, int(days.size()) - 1);
    chart->setMargins(QMargins(2, 2, 18, 2)); // room for the last date, centred on the last bar
    return chart;
}

QChart* topItems(const QList<DashboardFigures::TopItem>& items)
{
    auto* series = new QHorizontalBarSeries;
    QStringList names;
    QList<qreal> values;
    // The first item on top: a horizontal axis lists its categories from the bottom.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QString name = it->description.trimmed().isEmpty() ? it->plu : it->description.trimmed();
        // Two items of the same description stay two bars.
        while (names.contains(name))
            name += u' ';
        names << name;
        values << qRound64(units(it->cents));
    }
    QBarSet* set = barSet(values, kBar);
    set->setLabelColor(Qt::white);
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    series->setBarWidth(0.75);
    return chartOf(series, categoryAxis(names), values, Qt::AlignLeft);
}

} // namespace DashboardCharts

#pragma once

#include "reports/Dashboard.h"

class QChart;

// The home page's charts in the program's colours, sized for a quarter of a
// 1366x768 screen: small fonts, no legend, values in whole currency units.
namespace DashboardCharts {
QChart* byHour(const std::array<qint64, 24>& cents);
QChart* byDay(const QList<DashboardFigures::DaySales>& days);
QChart* topItems(const QList<DashboardFigures::TopItem>& items);
} // namespace DashboardCharts

#pragma once

#include "app/Navigation.h"
#include "reports/Dashboard.h"

#include <QFrame>

class QChart;
class QChartView;
class QGridLayout;
class QLabel;

// A figure of the home page: a framed tile that opens its report or page when clicked.
class DashboardTile : public QFrame {
    Q_OBJECT
public:
    DashboardTile(const QString& objectName, const NavAction& action, QWidget* parent);
    const NavAction& action() const { return m_action; }
    QLabel* title() const { return m_title; }

Q_SIGNALS:
    void clicked(const NavAction& action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NavAction m_action;
    QLabel* m_title = nullptr;
};

// A tile of one number: title, the figure and a note below it.
class FigureTile : public DashboardTile {
    Q_OBJECT
public:
    FigureTile(const QString& objectName, const NavAction& action, QWidget* parent);
    void setTexts(const QString& title, const QString& value, const QString& note);
    QLabel* value() const { return m_value; }
    QLabel* note() const { return m_note; }

private:
    QLabel* m_value = nullptr;
    QLabel* m_note = nullptr;
};

// A tile holding a chart; clicks on the chart reach the tile.
class ChartTile : public DashboardTile {
    Q_OBJECT
public:
    ChartTile(const QString& objectName, const NavAction& action, QWidget* parent);
    // Shows the chart (the tile owns it) under the title.
    void setChart(const QString& title, QChart* chart);
    QChartView* view() const { return m_view; }

private:
    QChartView* m_view = nullptr;
};

// The figures beside the logo: four tiles (takings, items to re-order, what
// is owed to suppliers and by debtors) and three charts (sales by hour, per
// day, the top items). Hidden until the first figures arrive.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(QWidget* parent = nullptr);
    // The logo takes the first place of the tiles' row.
    void setLogo(QWidget* logo);
    void setDebtorsShown(bool shown);
    void showFigures(const DashboardFigures::Figures& figures);
    // The figures could not be read: the reason instead of them.
    void showUnavailable(const QString& reason);

    FigureTile* takings() const { return m_takings; }
    FigureTile* reorder() const { return m_reorder; }
    FigureTile* suppliers() const { return m_suppliers; }
    FigureTile* debtors() const { return m_debtors; }
    ChartTile* byHour() const { return m_byHour; }
    ChartTile* byDay() const { return m_byDay; }
    ChartTile* topItems() const { return m_top; }
    QList<DashboardTile*> tiles() const;
    QLabel* unavailable() const { return m_unavailable; }

Q_SIGNALS:
    void actionRequested(const NavAction& action);

private:
    template <class T> T* tile(const char* name, const NavAction& action);
    void showTakings(const DashboardFigures::Takings& takings);

    QGridLayout* m_grid = nullptr;
    FigureTile* m_takings = nullptr;
    FigureTile* m_reorder = nullptr;
    FigureTile* m_suppliers = nullptr;
    FigureTile* m_debtors = nullptr;
    ChartTile* m_byHour = nullptr;
    ChartTile* m_byDay = nullptr;
    ChartTile* m_top = nullptr;
    QLabel* m_unavailable = nullptr;
    bool m_debtorsShown = true;
};

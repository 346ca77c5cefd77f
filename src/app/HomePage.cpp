/*
 * HomePage places a LogoView inside the dashboard's tile row and passes the dashboard's
 * actionRequested on as its own. refresh folds calls into one queued refreshNow, which reads every
 * figure through the data module's connection and shows either the figures or the read error on
 * the dashboard.
 */
#include "app/HomePage.h"

#include "app/DashboardView.h"
#include "data/DbError.h"
#include "data/TDM.h"
#include "reports/Dashboard.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// The logo, never enlarged beyond its own size, shrunk to fit and centred.
class LogoView : public QWidget {
public:
    using QWidget::QWidget;
    QImage logo;

protected:
    // Only a logo larger than the widget in either direction is scaled, keeping its aspect ratio:
    // a 400x200 logo in a 200x200 widget is drawn 200x100, starting at y 50.
    void paintEvent(QPaintEvent*) override
    {
        if (logo.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSize s = logo.size();
        if (s.width() > width() || s.height() > height())
            s.scale(size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), logo);
    }
};

HomePage::HomePage(PageContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("HomePage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    m_logo = new LogoView(this);
    m_logo->setObjectName(QStringLiteral("homeLogo"));
    m_dashboard = new DashboardView(this);
    m_dashboard->setLogo(m_logo);
    layout->addWidget(m_dashboard, 1);
    connect(m_dashboard, &DashboardView::actionRequested, this, &HomePage::actionRequested);
}

void HomePage::setLogo(const QImage& logo)
{
    m_logo->logo = logo;
    m_logo->update();
}

QImage HomePage::logo() const
{
    return m_logo->logo;
}

// m_pending stays true from the first call until the queued lambda runs, so calls made in between
// return at once.
void HomePage::refresh()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        refreshNow();
    });
}

void HomePage::refreshNow()
{
    if (!m_ctx.dm.isConnected())
        return;
    // The setting is passed before showFigures, which decides the debtors tile's visibility from
    // it.
    m_dashboard->setDebtorsShown(m_ctx.run.useDebtors);
    try {
        m_dashboard->showFigures(DashboardFigures::read(m_ctx.dm.DBConnect()));
    } catch (const DbError& e) {
        // The home page is shown after every page: a message box each time would be in the way.
        m_dashboard->showUnavailable(e.message());
    }
}

#pragma once

#include "app/Navigation.h"

#include <QImage>
#include <QWidget>

class DashboardView;
class LogoView;
struct PageContext;

// The home page: the business logo and, beside it, the figures an owner
// looks at first. The figures are read again each time the page is shown
// (refresh), after the page has painted, and each opens its report or page.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(PageContext& context, QWidget* parent = nullptr);
    void setLogo(const QImage& logo);
    QImage logo() const;

    // Reads the figures once control is back in the event loop; several
    // calls before then read them once. Nothing is read before a connection.
    void refresh();
    // Reads the figures now.
    void refreshNow();
    DashboardView* dashboard() const { return m_dashboard; }

Q_SIGNALS:
    // A figure was clicked: the main window runs the entry as a menu would.
    void actionRequested(const NavAction& action);

private:
    PageContext& m_ctx;
    LogoView* m_logo = nullptr;
    DashboardView* m_dashboard = nullptr;
    bool m_pending = false;
};

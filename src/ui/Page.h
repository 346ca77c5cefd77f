#pragma once

#include <QWidget>

class TDM;
class Notifier;
struct RunValues;

// What every page gets from the main window: the data module, the message
// dialog and the values held for the run.
struct PageContext {
    TDM& dm;
    Notifier& notifier;
    RunValues& run;
};

// A page of the main window's page area. The main window disables its
// navigation when it shows a page; the page's "Exit" emits exitRequested and
// the main window shows the home page and enables the navigation again.
class Page : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Called each time the main window shows the page (open queries, reset fields).
    virtual void enter() {}
    // Like enter(), for pages that may refuse to open (a message says why);
    // the main window then stays where it was.
    virtual bool tryEnter()
    {
        enter();
        return true;
    }
    // Called when the page is left (close queries, roll back what is pending).
    virtual void leave() {}

Q_SIGNALS:
    void exitRequested();
};

#pragma once

#include <memory>
#include <QVariant>
#include <QWidget>
#include <typeindex>
#include <unordered_map>

class TDM;
class Notifier;
struct RunValues;

// What every page gets from the main window: the data module, the message
// dialog, the values held for the run, and the objects a subsystem's pages
// share.
struct PageContext {
    PageContext(TDM& dm, Notifier& notifier, RunValues& run) : dm(dm), notifier(notifier), run(run) {}
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    TDM& dm;
    Notifier& notifier;
    RunValues& run;

    // The one T of this run, made from the context on first use and kept
    // until the context ends: how a subsystem hands its pages the queries
    // they share (the item list the stock list shows and the editor edits).
    template <class T> T& shared()
    {
        std::shared_ptr<void>& slot = m_shared[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_shared;
};

// A page asked for by another page: the page's caption, and what it is to
// open with (an action it knows, such as "new" or "edit", and a value).
struct PageRequest {
    QString page;
    QString action;
    QVariant value;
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
    // Called when another page asks for this one; by default the page opens
    // as it does from the menu. False keeps the asking page shown.
    virtual bool openFor(const PageRequest& request)
    {
        Q_UNUSED(request);
        return tryEnter();
    }
    // Called when the page is left (close queries, roll back what is pending).
    virtual void leave() {}

Q_SIGNALS:
    void exitRequested();
    // Asks the main window for another page, which opens with the request
    // (openFor) and, unless it refuses, becomes the current page; the
    // navigation stays disabled.
    void pageRequested(const PageRequest& request);
};

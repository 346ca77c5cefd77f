#pragma once

#include "ui/LogFile.h"
#include "ui/Page.h"

class QDateEdit;
class QTableView;

// "Log File": the system log entries between two dates, read-only.
class LogPage : public Page {
    Q_OBJECT
public:
    explicit LogPage(PageContext& context, QWidget* parent = nullptr);
    ~LogPage() override;

    void enter() override;
    void leave() override;

    LogFileLogic& logic() { return m_logic; }

private:
    void refreshClick();
    void fitColumns();

    LogFileLogic m_logic;
    DatasetModel* m_model;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QTableView* m_grid;
};

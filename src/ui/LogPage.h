/*
 * Declares the Log File page, which owns its LogFileLogic, whose dataset feeds the grid and whose
 * refresh takes the two editors' dates.
 */
#pragma once

#include "ui/LogFile.h"
#include "ui/Page.h"

class QDateEdit;
namespace kit {
class DataGrid;
}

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
    QDateEdit* m_start;
    QDateEdit* m_end;
    kit::DataGrid* m_grid;
};

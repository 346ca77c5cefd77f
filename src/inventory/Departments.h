#pragma once

#include "data/Dataset.h"

class Notifier;
class TDM;
struct RunValues;

// The "Department" page: department names edited row by row in a grid,
// forced to upper case; every post writes the row at once.
class Departments {
public:
    Departments(TDM& dm, Notifier& notifier, const RunValues& run);

    // DepartmentSetup1Click: opens the list; with RAdd the current row is put
    // into edit at once (a blank row on an empty table).
    void open();
    // btnDeptAddClick: posts the current row and appends a blank one, unless a new row is being typed.
    void add();
    // btnDeptDelClick: asks, then drops the pending change of the current row.
    bool undo();
    // DeptViewDelPropertiesButtonClick: asks, deletes; a blank row follows the last one.
    bool deleteRow(int row);
    // Enter while editing a cell: post unless browsing, then a blank row.
    void enterInCell();
    // Enter on the grid: post unless browsing.
    void enterOnGrid();
    // deptCloseClick. A row still being typed is saved when it has a name, dropped when blank.
    void exit();

    // Whether the grid may edit that row: names with REdit, new rows with RAdd.
    bool rowEditable(int row) const;
    Dataset& depts() { return m_depts; }

private:
    bool postPending();

    TDM& m_dm;
    Notifier& m_notifier;
    const RunValues& m_run;
    Dataset m_depts;
};

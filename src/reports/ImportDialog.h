#pragma once

#include "reports/ImportPreview.h"

#include <functional>
#include <QDialog>

class Notifier;
struct PageContext;
class QLabel;
class QPushButton;
class QTableView;

// "Import": a spreadsheet chosen, then a preview of what it adds, changes and
// refuses; "Import" writes it, and only when nothing is refused.
class ImportDialog : public QDialog {
public:
    ImportDialog(TDM& dm, Notifier& notifier, const SheetEntity& entity, QString user,
                 QWidget* parent = nullptr);

    // Asks for the file; false when none was chosen.
    bool chooseAndLoad();
    void load(const QString& fileName);
    bool imported() const { return m_imported; }

    // The file chooser (tests and the screenshot tour give their own).
    std::function<QString(QWidget* parent)> chooseFile;

    QPushButton* importButton() const { return m_import; }
    QTableView* view() const { return m_view; }
    QLabel* summaryLabel() const { return m_summary; }
    ImportPreview& preview() { return m_preview; }

private:
    void importClicked();

    ImportPreview m_preview;
    Notifier& m_notifier;
    QString m_user;
    QLabel* m_file;
    QLabel* m_summary;
    QTableView* m_view;
    QPushButton* m_import;
    bool m_imported = false;
};

// The list pages' "Export" and "Import" buttons.
namespace SheetActions {
// "Export": asks for a file (.csv, or .xlsx for a workbook) and writes every row.
void exportRows(QWidget* parent, TDM& dm, Notifier& notifier, const SheetEntity& entity);
// "Export" and "Import" wired to a page; `imported` runs after an import wrote
// its rows. Importing adds and changes rows: it needs both rights.
QList<QPushButton*> buttons(QWidget* parent, PageContext& ctx, const SheetEntity& entity,
                            std::function<void()> imported);
} // namespace SheetActions

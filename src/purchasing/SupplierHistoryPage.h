#pragma once

#include "purchasing/SupplierHistory.h"
#include "ui/Page.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct ReportRequest;

// "Supplier Pay/Grv Hist": one supplier's GRVs and payments over a period.
class SupplierHistoryPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Supplier Pay/Grv Hist");
    static inline const QString kFromList = QStringLiteral("history");

    explicit SupplierHistoryPage(PageContext& ctx, QWidget* parent = nullptr);

    // "History" on the supplier list: the list's current supplier, this month.
    bool openFor(const PageRequest& request) override;
    void leave() override;
    // The refresh button.
    void refresh();
    // "Print List": the report of the tab showing, and its request.
    QString reportForm() const;
    ReportRequest reportRequest() const;

    SupplierHistory& logic() { return m_history; }
    QTabWidget* tabs() const { return m_tabs; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }

private:
    void printList();

    PageContext& m_ctx;
    SupplierHistory m_history;
    QString m_account;
    QLineEdit *m_accountEdit, *m_company;
    QDateEdit *m_from, *m_to;
    QTabWidget* m_tabs;
};

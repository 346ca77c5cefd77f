/*
 * The reprint dialog shows PrintDailys' list of stored reports of one type. The grid's columns,
 * and which columns are hidden and how wide they are, come from the logic. start(type) must come
 * before use: it opens the logic, sets the captions, builds the columns and selects the logic's
 * current record. Print asks the logic for a definition and runs it with the preview over this
 * dialog, and only then closes the logic and the dialog.
 */
#include "dayend/TfrmPrintDailys.h"

#include "data/TDM.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrintDailys::TfrmPrintDailys(PageContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier)
{
    setObjectName(QStringLiteral("TfrmPrintDailys"));
    // The runner passes this as the preview's parent because the dialog is still open while the
    // report runs.
    m_runner = [this](ReportDef def) {
        ReportState& state = ReportCatalog::state(def.name);
        RunReport(std::move(def), state, m_ctx.dm.DBConnect(), previewContext(m_ctx), this);
    };
    m_group = new QGroupBox(this);
    m_grid = kit::listGrid(QStringLiteral("grdDailys"), m_group);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_grid);
    m_print = kit::touchButton(QStringLiteral("Print"), this);
    m_cancel = kit::touchButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &TfrmPrintDailys::printClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmPrintDailys::cancelClicked);
    resize(640, 480);
}

void TfrmPrintDailys::start(const QString& type)
{
    m_logic.open(type);
    m_group->setTitle(m_logic.caption());
    setWindowTitle(m_logic.caption());
    QList<DatasetModel::Column> columns;
    // Only PrDate gets a formatter (dateText) and only PrSerial is right-aligned; other fields
    // show as they are.
    for (const PrintDailys::Column& c : m_logic.columns()) {
        DatasetModel::Column col{c.field, c.heading};
        if (c.field == u"PrDate")
            col.format = PrintDailys::dateText;
        if (c.field == u"PrSerial")
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << col;
    }
    m_grid->setDataset(&m_logic.list(), columns);
    // Visibility and width are set by index, so the grid's columns must be in the same order as
    // the logic's.
    for (int i = 0; i < m_logic.columns().size(); ++i) {
        m_grid->setColumnHidden(i, !m_logic.columns().at(i).visible);
        m_grid->setColumnWidth(i, m_logic.columns().at(i).width);
    }
    // With stretching off, the last column keeps the width set for it above.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // An empty list has no row to select. Otherwise the row of the list's current record is
    // selected.
    if (!m_logic.list().isEmpty())
        m_grid->selectRow(m_logic.list().recNo());
}

void TfrmPrintDailys::run(const QString& type)
{
    start(type);
    exec();
}

void TfrmPrintDailys::printClicked()
{
    std::optional<ReportDef> def = m_logic.print(m_ctx.run.businessName);
    if (!def)
        return;
    // The preview opens over the dialog; a failing report leaves the dialog open.
    m_runner(std::move(*def));
    // The logic is closed only after the runner returns; if the runner throws, accept() is never
    // reached and the dialog stays open.
    m_logic.close();
    accept();
}

void TfrmPrintDailys::cancelClicked()
{
    // Cancel closes the logic's datasets and closes the dialog without printing.
    m_logic.close();
    reject();
}

void ReprintDailyReports(PageContext& ctx, QWidget* parent, const QString& type)
{
    TfrmPrintDailys dialog(ctx, parent);
    dialog.run(type);
}

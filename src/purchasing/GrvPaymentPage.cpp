/*
 * Lays out the GRV payment screen over a GrvPayment object: a supplier box, three address lines,
 * the account and an editable grid of open GRVs. Each action goes to the logic first, then
 * showChoice redraws every field from the logic's state, so a refused or cleared choice also
 * resets the screen. Save commits any typed tender, saves, then leaves.
 */
#include "purchasing/GrvPaymentPage.h"

#include "purchasing/FormButtons.h"
#include "ui/kit/PageParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

GrvPaymentPage::GrvPaymentPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_logic(ctx.dm, ctx.notifier), m_supplier(new QComboBox(this)),
      m_account(new QLabel(this)), m_grid(new QTableView(this))
{
    setObjectName(kCaption);
    m_supplier->setObjectName(QStringLiteral("Supplier"));
    m_supplier->setMinimumWidth(280);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Supplier"), m_supplier);
    // Only the first of the three address labels carries the caption "Address".
    for (int i = 0; i < 3; ++i) {
        m_address << new QLabel(this);
        form->addRow(i == 0 ? QStringLiteral("Address") : QString(), m_address.last());
    }
    form->addRow(QStringLiteral("Acc No:"), m_account);
    m_grid->setObjectName(QStringLiteral("OpenGRVs"));
    m_grid->setModel(&m_logic.model());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Any edit trigger opens a cell editor, so a tender can be typed straight into the grid.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(OpenGrvModel::Number, 150);
    m_grid->setColumnWidth(OpenGrvModel::Supplier, 220);
    const FormButtons buttons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Make payment to GRV"),
                                       QStringLiteral("Capture and record payments made to a GRV"), this));
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.row);

    // activated fires only when the user picks an item, not when showChoice sets the index.
    connect(m_supplier, &QComboBox::activated, this, [this](int i) { choose(m_supplier->itemText(i)); });
    connect(buttons.save, &QPushButton::clicked, this, &GrvPaymentPage::save);
    connect(buttons.exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

void GrvPaymentPage::enter()
{
    m_logic.open();
    m_supplier->clear();
    m_supplier->addItems(m_logic.choices());
    showChoice();
}

void GrvPaymentPage::leave()
{
    m_logic.close();
}

void GrvPaymentPage::choose(const QString& choice)
{
    m_logic.choose(choice);
    showChoice();
}

void GrvPaymentPage::showChoice()
{
    // When the choice has been cleared, findText finds no match and the box shows nothing
    // selected.
    m_supplier->setCurrentIndex(m_supplier->findText(m_logic.chosen()));
    for (int i = 0; i < m_address.size(); ++i)
        m_address[i]->setText(m_logic.address().value(i));
    m_account->setText(m_logic.account());
    // The Supplier column appears only for "All Suppliers", where the rows can belong to different
    // suppliers.
    m_grid->setColumnHidden(OpenGrvModel::Supplier, !m_logic.allSuppliers());
}

void GrvPaymentPage::save()
{
    // A tender still being typed counts: moving off the cell commits it.
    m_grid->setCurrentIndex({});
    // The page is left afterwards whether or not the save went through.
    m_logic.save();
    leave();
    Q_EMIT exitRequested();
}

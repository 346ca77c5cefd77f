/*
 * Builds the promotions page: the inventory item list is a drag source for the promotion grid, and
 * a row of date and time fields sets the period a dropped item's promotion gets. Promotions in
 * m_logic owns the datasets and the rules; the page lays them out, shows one or three promotional
 * price columns by the run's retail price mode, and forwards drops, deletes and button clicks to
 * it. tryEnter opens the logic and loads its stored period into the fields, and dropItem writes
 * the fields back into that period just before each drop.
 */
#include "inventory/SpecialsPage.h"

#include "data/Values.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/RunValues.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Grid text for the start and end columns: day, month, year, hours and minutes.
QString moment(const QVariant& v)
{
    return Values::toDateTime(v).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}
// Two decimals, so 12.5 shows as 12.50.
QString price(const QVariant& v)
{
    return QString::number(Values::toDouble(v), 'f', 2);
}
} // namespace

SpecialsPage::SpecialsPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier),
      m_items(kit::listGrid(QStringLiteral("grdStock"), this)), m_specials(new kit::DataGrid(this)),
      m_startDate(new QDateTimeEdit(this)), m_endDate(new QDateTimeEdit(this)),
      m_startTime(new QTimeEdit(this)), m_endTime(new QTimeEdit(this))
{
    setObjectName(kCaption);
    m_specials->setObjectName(QStringLiteral("grdSpecials"));
    m_items->setDataset(&m_logic.items(), {{QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_items->setDragSource(true);
    m_specials->acceptDropsFrom(m_items);
    // Columns are laid out once here and again on each tryEnter.
    showPriceColumns();

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Stock/Inventory items"), this), 0, 0);
    lists->addWidget(m_items, 1, 0);
    lists->addWidget(new QLabel(QStringLiteral("Promotions on file"), this), 0, 1);
    lists->addWidget(m_specials, 1, 1);
    // Only the promotion column is given stretch, so it takes the width the item list leaves.
    lists->setColumnStretch(1, 2);

    auto* page = new QVBoxLayout(this);
    page->addLayout(
        kit::pageHeading(QStringLiteral("Promotions"), QStringLiteral("Setup promotional pricing"), this));
    page->addLayout(lists, 1);
    page->addLayout(periodFields());
    page->addLayout(buttons());

    // Goes through dropItem so the period is read from the fields at the moment of the drop.
    connect(m_specials, &kit::DataGrid::recordDropped, this, [this] { dropItem(); });
    connect(m_specials, &kit::DataGrid::deleteRequested, this,
            [this](int row) { m_logic.deleteSpecial(row); });
}

QLayout* SpecialsPage::periodFields()
{
    auto* fields = new QHBoxLayout;
    // Names, formats and labels one period field and adds it to the row.
    auto add = [&](const QString& caption, QDateTimeEdit* w, const QString& name, const QString& format) {
        w->setObjectName(name);
        w->setDisplayFormat(format);
        fields->addWidget(new QLabel(caption, this));
        fields->addWidget(w);
    };
    const QString dayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    const QString timeFormat = QStringLiteral("HH:mm");
    add(QStringLiteral("Start"), m_startDate, QStringLiteral("StartDate"), dayFormat);
    add(QStringLiteral("Time"), m_startTime, QStringLiteral("StartTime"), timeFormat);
    add(QStringLiteral("End"), m_endDate, QStringLiteral("EndDate"), dayFormat);
    add(QStringLiteral("Time"), m_endTime, QStringLiteral("EndTime"), timeFormat);
    // Only the two date fields get a calendar popup; the time fields stay plain.
    for (QDateTimeEdit* day : {m_startDate, m_endDate})
        day->setCalendarPopup(true);
    fields->addStretch(1);
    return fields;
}

QLayout* SpecialsPage::buttons()
{
    QPushButton* clearAll =
        kit::touchButton(QStringLiteral("Clear All"), this, QStringLiteral("Clear all Promotions on file"));
    QPushButton* clearExpired = kit::touchButton(QStringLiteral("Clear Expired"), this,
                                                 QStringLiteral("Clear all Promotions prior to today"));
    QPushButton* save = kit::touchButton(QStringLiteral("Save"), this);
    QPushButton* exit = kit::touchButton(QStringLiteral("Exit"), this, QStringLiteral("Exit to main screen"));
    connect(clearAll, &QPushButton::clicked, this, [this] { m_logic.clearAll(); });
    connect(clearExpired, &QPushButton::clicked, this, [this] { m_logic.clearExpired(); });
    connect(save, &QPushButton::clicked, this, [this] {
        // Any cell still being edited is committed first, so a typed price reaches the dataset
        // before save checks it.
        m_specials->commitEdit();
        if (m_logic.save())
            Q_EMIT exitRequested(); // btnApplySpecialsClick
    });
    connect(exit, &QPushButton::clicked, this, [this] {
        // Committed as well before the exit question, so a typed price counts as a change there.
        m_specials->commitEdit();
        if (m_logic.confirmExit())
            Q_EMIT exitRequested(); // btnSpecialExitClick
    });
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {clearAll, clearExpired})
        row->addWidget(b);
    row->addStretch(1);
    for (QPushButton* b : {save, exit})
        row->addWidget(b);
    return row;
}

// One promotional price with a single retail price, three with price levels.
void SpecialsPage::showPriceColumns()
{
    // Mode 1 means price levels: three columns P/Price1 to P/Price 3; any other mode shows a
    // single P/Price.
    const bool levels = m_ctx.run.retailPriceMode == 1;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<DatasetModel::Column> columns = {
        {QStringLiteral("SpDesc"), QStringLiteral("Description")},
        {QStringLiteral("SpStart"), QStringLiteral("Start Date/Time"), false, moment},
        {QStringLiteral("SpEnd"), QStringLiteral("End Date/Time"), false, moment},
        {QStringLiteral("SpPrice1"), levels ? QStringLiteral("P/Price1") : QStringLiteral("P/Price"), true,
         price, right}};
    if (levels) {
        columns.append({QStringLiteral("SpPrice2"), QStringLiteral("P/Price 2"), true, price, right});
        columns.append({QStringLiteral("SpPrice3"), QStringLiteral("P/Price 3"), true, price, right});
    }
    m_specials->setDataset(&m_logic.specials(), columns);
    // Index 3 onward are the price columns after description, start and end; each is edited in a
    // spin box from 0 to 99999999.99 in steps of 0.01 with two decimals, e.g. columns 3, 4 and 5
    // with price levels.
    for (int col = 3; col < columns.size(); ++col)
        m_specials->setItemDelegateForColumn(col, new kit::SpinDelegate(0, 99999999.99, 0.01, 2, m_specials));
    m_specials->addDeleteColumn();
    m_specials->setColumnWidths({240, 130, 130}); // description and the two moments
}

bool SpecialsPage::tryEnter()
{
    if (!m_logic.open())
        return false;
    // Rebuilt on entry so the price columns follow the run's current price mode.
    showPriceColumns();
    const Promotions::Period& p = m_logic.period;
    // The date fields also show a time, so they get the stored times as well; dropItem, however,
    // takes only their dates and reads the times from the separate time fields.
    m_startDate->setDateTime(QDateTime(p.startDate, p.startTime));
    m_endDate->setDateTime(QDateTime(p.endDate, p.endTime));
    m_startTime->setTime(p.startTime);
    m_endTime->setTime(p.endTime);
    m_items->setFocus();
    return true;
}

void SpecialsPage::dropItem()
{
    // The period is built in the order start date, end date, start time, end time.
    m_logic.period = {m_startDate->date(), m_endDate->date(), m_startTime->time(), m_endTime->time()};
    m_logic.dropCurrentItem();
}

void SpecialsPage::leave()
{
    // The page keeps nothing of its own to release; closing is left to the logic.
    m_logic.close();
}

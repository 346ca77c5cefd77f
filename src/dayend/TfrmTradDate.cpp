/*
 * A dialog for editing the trading date. run() loads the stored date into the editor and shows the
 * dialog modally. Save hands the chosen date to TradingDate, and the dialog closes as Accepted
 * only when that save happened. Exit rejects without saving.
 */
#include "dayend/TfrmTradDate.h"

#include "data/TDM.h"
#include "ui/kit/PageParts.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTradDate::TfrmTradDate(PageContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context), m_logic(context.dm, context.notifier, context.run.userName)
{
    setObjectName(QStringLiteral("TfrmTradDate"));
    setWindowTitle(QStringLiteral("Update Trading Date"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Trading Date"), this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("edtTradeDate"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    label->setBuddy(m_date);
    row->addWidget(label);
    row->addWidget(m_date, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* save = kit::touchButton(QStringLiteral("Save"), this);
    auto* exit = kit::touchButton(QStringLiteral("Exit"), this);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // After a save, this copies the new date into the run's values so the rest of the program uses
    // it.
    m_logic.tradingDateSet = [this](const QDate& d) { m_ctx.run.tradingDate = d; };
    connect(save, &QPushButton::clicked, this, &TfrmTradDate::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmTradDate::run()
{
    // stored() is called with its default of today, which is the date shown when none is set.
    m_date->setDate(m_logic.stored());
    return exec();
}

// A date other than today is saved only after "Yes" to the warning; "No" keeps the dialog open.
void TfrmTradDate::saveClick()
{
    if (m_logic.save(m_date->date()))
        accept();
}

/*
 * Formats money and dates for the debtor lists, and builds the period date editor and the
 * Save/Exit button row.
 */
#include "debtors/DebtorWidgets.h"

#include "data/Values.h"
#include "ui/kit/PageParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>

QString debtorMoney(const QVariant& v)
{
    // A null value gives an empty cell rather than 0.00; any other value is shown with two
    // decimals in the current locale.
    return v.isNull() ? QString() : QLocale().toString(Values::toDouble(v), 'f', 2);
}

QString debtorDate(const QVariant& v)
{
    return Values::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
}

QDateEdit* periodEdit(const QString& name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QHBoxLayout* saveExitRow(QWidget* parent, QPushButton** save, QPushButton** exit)
{
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge. The buttons come back through the
    // out-parameters, and the caller adds the returned layout.
    row->addStretch(1);
    *save = kit::touchButton(QStringLiteral("Save"), parent);
    *exit = kit::touchButton(QStringLiteral("Exit"), parent);
    row->addWidget(*save);
    row->addWidget(*exit);
    return row;
}

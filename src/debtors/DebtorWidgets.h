#pragma once

#include <QString>
#include <QVariant>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The small pieces the debtor pages share.

// Money as the debtor pages show it.
QString debtorMoney(const QVariant& v);
// A date as the lists show it: dd/MM/yyyy.
QString debtorDate(const QVariant& v);
// A period editor showing dd/MM/yyyy, named for a refusal to focus.
QDateEdit* periodEdit(const QString& name, QWidget* parent);
// The row of "Save" and "Exit" at the foot of a form.
QHBoxLayout* saveExitRow(QWidget* parent, QPushButton** save, QPushButton** exit);

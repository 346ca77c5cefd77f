#pragma once

#include "demo/DemoGenerator.h"
#include "support/TestDb.h"

#include <QStringList>

// A small demo shop on a fixed date, so that every run builds the same one.
DemoOptions smallShop(quint64 seed = 11, int days = 5, int perDay = 20);
// The same shop without an end date, generated at `now`: its last day is open.
DemoOptions shopOpenAt(const QDateTime& now, quint64 seed = 11, int days = 5, int perDay = 20);
// The rows of a query, each as its cells' text joined by '|'.
QStringList rowsOf(Database& db, const QString& sql);

// Every row of every table as text, the same on both engines: columns in the
// schema's order, rows by their identity, numbers with their scale, dates as
// ISO text; identity columns and the columns that refer to them left out
// when asked.
QStringList dumpAll(Database& db, bool withIdentity = true);
// The columns that hold another table's identity value.
const QStringList& identityReferences();

// Fails the test at the first row where the two dumps differ.
void expectSameRows(const QStringList& a, const QStringList& b);

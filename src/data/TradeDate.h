#pragma once

#include <QDate>

class Database;

// The current trading date, System.TradeDate, or `today` when none is set.
QDate storedTradeDate(Database& db, const QDate& today = QDate::currentDate());

#pragma once

#include "dayend/DayEnd.h"
#include "support/TestDb.h"

#include <ostream>
#include <QDate>
#include <QStringList>

// Texts in the failures of these tests print as text (gtest finds it by the argument's namespace).
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A shop's database on one engine with the trading date set, and the rows
// the tills write: users, stations, open tables, sales with their lines and
// tenders, cash removals.
class DayEndFixture : public EngineTest {
protected:
    static inline const QDate kDay{2024, 6, 5};

    void SetUp() override;

public:
    void setTradingDate(const QVariant& date);
    void setFloat(double amount);
    void addUser(const QString& name, const QVariant& cashup);
    void addStation(const QString& name, bool loggedIn);
    void addOpenTable(const QString& table, const QString& waiter);
    void addItem(const QString& code, const QString& dept);
    void addSale(int invNo, const QString& cashier, double total, const QDate& date = kDay);
    // A sales line; the original price is the price unless given.
    void addLine(int invNo, const QString& plu, double qty, double price, double total,
                 const QString& trnType = {}, const QVariant& origPrice = {});
    void addTender(int invNo, const QString& mode, double amount, const QDate& date = kDay);
    void addPetty(const QString& trackNo, const QString& time, double amount, const QDate& date = kDay);

    // The log messages in the order written.
    QStringList logMessages();
    // The rows the day end changes: users, stations, the System row, the day
    // reports, each row as its cells' text.
    QStringList books();
    QStringList rows(const QString& sql);

protected:
    // A day end by the user MANAGER whose "Exit" is counted.
    DayEnd dayEnd();
    int closed = 0;
};

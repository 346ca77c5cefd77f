#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The values the program holds for the whole run once the user has logged in:
// read at start-up from the System row and the login, handed to every page.
struct RunValues {
    QString businessName;
    QDate tradingDate;
    QString userName;
    // The 17 rights copied from the user's profile at login, in this order:
    // Menu, LockTill, PrOn, Drawer, Lookup, Reprint, Tender, Void, xPLU,
    // PriceOver, Disc, CnclTran, RAdd, REdit, RDel, RPrnt, RSys.
    std::array<bool, 17> rights{};
    bool allowPin = true;
    QString fingerprintFolder;
    QString docFooter;
    QString smtpHost;
    QString mailUser;
    QString mailPassword;
    QStringList reportMailList; // "Name <address>" or the address alone, as LoadMailArray builds it
    int retailPriceMode = 0;
    std::array<QString, 4> departmentPageNames;
    bool useDebtors = false;

    static constexpr int kMenu = 0, kRAdd = 12, kREdit = 13, kRDel = 14, kRPrnt = 15, kRSys = 16;
    bool canAdd() const { return rights[kRAdd]; }
    bool canEdit() const { return rights[kREdit]; }
    bool canDelete() const { return rights[kRDel]; }
    bool canPrint() const { return rights[kRPrnt]; }
};

#pragma once

#include <QString>
#include <vector>

// What a menu or side-bar entry does when chosen.
struct NavAction {
    enum class Kind { None, Page, Command };
    Kind kind = Kind::None;
    QString target; // page caption or command id

    static NavAction none() { return {}; }
    static NavAction page(const QString& caption) { return {Kind::Page, caption}; }
    static NavAction command(const QString& id) { return {Kind::Command, id}; }
};

// One entry of a drop-down menu or of a side-bar group. An entry with
// children opens a sub-menu (in the side bar: a pop-up beside the bar).
struct NavEntry {
    QString text;
    NavAction action;
    std::vector<NavEntry> children;
    QString hint;
    QString icon;        // theme icon name of a side-bar entry
    bool spacer = false; // a blank, disabled separator entry
    bool hidden = false;
};

struct NavGroup {
    QString title;
    std::vector<NavEntry> entries;
};

// The six drop-down menus of the top bar and the six groups of the side bar,
// in their order. Group i of the side bar opens with drop-down i.
namespace Navigation {
const std::vector<NavGroup>& topMenus();
const std::vector<NavGroup>& sideBar();

// Entries whose enabled state follows System.UseDebtors.
inline const QString kDebtors = QStringLiteral("Debtors");

// Command ids of the entries that act without showing a page.
namespace Cmd {
inline const QString About = QStringLiteral("about");
inline const QString DayEnd = QStringLiteral("dayEnd");
inline const QString ClearPosLogins = QStringLiteral("clearPosLogins");
inline const QString UpdateTradingDate = QStringLiteral("updateTradingDate");
inline const QString Backup = QStringLiteral("backup");
inline const QString PettyCash = QStringLiteral("pettyCash");
inline const QString StockCountHistory = QStringLiteral("stockCountHistory");
inline const QString ReprintCashup = QStringLiteral("reprint:C");
inline const QString ReprintXReading = QStringLiteral("reprint:X");
inline const QString ReprintDayEnd = QStringLiteral("reprint:D");
// Report launchers are "report:" + the catalog entry's id (its form, and a mode
// after a colon), e.g. "report:TfrmInvSummary", "report:TfrmDiscSummary:D".
inline QString report(const QString& id)
{
    return QStringLiteral("report:") + id;
}
} // namespace Cmd
} // namespace Navigation

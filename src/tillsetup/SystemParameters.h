#pragma once

#include "data/Dataset.h"
#include "ui/kit/Refusal.h"

#include <QByteArray>

class Notifier;
class TDM;
struct RunValues;

// The "Parameters" page without its window: the System row (edited in
// memory, no transaction open while the page is, written on Save), the two reason lists and the report mail
// recipients (posted row by row, as the tills read them), the enabling rules, the line limits and the refresh
// of the values the program holds for the run.
class SystemParameters {
public:
    enum Tab { kSystemTab = 0, kListsTab, kFootersTab, kCompanyTab, kMailTab };
    static constexpr int kMaxRecipients = 10;
    static constexpr int kFooterLines = 5;
    static constexpr int kMessageLines = 10;

    SystemParameters(TDM& dm, Notifier& notifier, RunValues& run);
    SystemParameters(const SystemParameters&) = delete;
    SystemParameters& operator=(const SystemParameters&) = delete;

    // ParametersClick: opens the lists and puts the System row in edit.
    void open();
    // SysCancelBtnClick: drops the unsaved changes of the System row; the
    // lists' rows are posted already and stay.
    void close();

    Dataset& system() { return m_system; }
    Dataset& recipients() { return m_recipients; }
    Dataset& pettyReasons();
    Dataset& orderReasons();

    // The groups that follow the module check boxes.
    bool clockingOptionsEnabled() const { return flag("ClockSys"); }
    bool orderSystemEnabled() const { return flag("UseOrders"); }
    bool labelDestinationEnabled() const { return flag("UseOrders") && flag("PrintOrdLbls"); }

    // The text with the lines beyond maxLines deleted, as the footer editors
    // delete a sixth (eleventh) line as soon as it is added.
    static QString limitLines(const QString& text, int maxLines);

    // "Add": a new empty recipient; refused without a message at 10 rows.
    bool addRecipient();
    // "Delete": after the question; true when the recipient was deleted.
    bool deleteRecipient();

    // The logo as loaded (the file's bytes); empty shows "No Image".
    QByteArray logo() const { return m_logo; }
    void setLogo(const QByteArray& bytes) { m_logo = bytes; }

    // The mail password shown on the page: this workstation's saved one, or
    // the old value still in System.MailPW. A password typed is saved on
    // this workstation by Save, and MailPW is emptied then.
    QString mailPassword() const { return m_mailPassword; }
    void setMailPassword(const QString& password);

    // SysSaveBtnClick: writes the System row in one transaction and refreshes
    // what the program holds. A refusal (a bad authentication address) comes
    // after the row is saved: the page stays open on the e-mail tab.
    kit::Check save();

private:
    bool flag(const char* field) const;
    bool recipientBeforePost(Dataset& ds);
    void refreshRunValues();

    TDM& m_dm;
    Notifier& m_notifier;
    RunValues& m_run;
    Dataset m_system;
    Dataset m_recipients;
    QByteArray m_logo;
    QString m_mailPassword;
    bool m_mailPasswordTyped = false;
};

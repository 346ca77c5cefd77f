#pragma once

#include "ui/kit/RecordEditor.h"

#include <QHash>
#include <QList>
#include <QString>

class TDM;

// The "User Profile" page's work: the profiles in the data module's
// qUserProfile, their flags as check boxes in three groups, and the rules for
// saving and deleting them.
class UserProfileLogic : public kit::RecordEditor {
public:
    static inline const QString kHeading = QStringLiteral("User Accounts");
    static inline const QString kSubHeading = QStringLiteral("Setup User Profiles");

    // One check box: its group, caption, the column it shows and the columns
    // it is saved to.
    struct Box {
        QString group;
        QString caption;
        QString column;
        QStringList saveTo;
    };
    static const QStringList& groups();
    static const QList<Box>& boxes();

    // What the page shows and the user types: the name and each box by column.
    struct Form {
        QString name;
        QHash<QString, bool> checked;
    };

    UserProfileLogic(TDM& dm, Notifier& notifier);

    void open();
    // Drops any pending change and closes the query.
    void close();
    Dataset& profiles();
    // The current row as a form (blank while a new row is added).
    Form current();
    // The save checks in their order; the refusal's field is the control's name ("Name").
    kit::Check check(const Form& form) const;
    // Checks and writes the form; a refusal is shown as an error that stays
    // and kept in refusal().
    bool save(const Form& form);
    // Refuses to delete the only supervisor profile allowed into the back office.
    bool remove();

private:
    TDM& m_dm;
};

#pragma once

#include "ui/kit/RecordEditor.h"

#include <QString>
#include <QStringList>

class FingerprintReader;
class TDM;

// The "Users" page's work: the users in the data module's qUsers, linked to
// a profile by name; the save checks in their order; and fingerprint
// enrolment through the reader.
class UsersLogic : public kit::RecordEditor {
public:
    static inline const QString kHeading = QStringLiteral("User Accounts");
    static inline const QString kSubHeading = QStringLiteral("Link a User to a Profile");
    static constexpr int kMaxPin = 10;
    static constexpr int kMaxName = 20;

    struct Form {
        QString pin;
        QString name;
        QString profile;
        QString confirmPin;
    };

    // fingerprintFolder: where the templates' data file lives ("" or ending in a separator).
    UsersLogic(TDM& dm, Notifier& notifier, FingerprintReader& reader, const QString& fingerprintFolder);
    ~UsersLogic() override;

    // Opens users and profiles and starts the reader for enrolment.
    void open();
    // Drops any pending change, stops the reader and closes the queries.
    void close();
    Dataset& users();
    QStringList profileNames();
    Form current();

    // The save checks in their order; the refusal's field is the control's
    // name ("Name", "Pin", "ConfirmPin", "Profile").
    kit::Check check(const Form& form) const;
    // Checks and writes the form; a refusal is shown as an error that stays
    // and kept in refusal().
    bool save(const Form& form);
    // Refuses to delete the last user.
    bool remove();
    // The fingerprint folder as loaded at start-up; the next open() uses it.
    void setFingerprintFolder(const QString& folder);
    // "Finger": enrols a fingerprint for the current user under its UId.
    void enrolFinger();

private:
    void startReader();

    TDM& m_dm;
    FingerprintReader& m_reader;
    QString m_dataFile;
};

/*
 * Edits users in qUsers through RecordEditor and drives the fingerprint reader for enrolment.
 * open() reopens users and profiles, then startReader() installs the reader's callbacks and loads
 * its data file. close() stops verification and clears the callbacks before closing both queries.
 * The destructor clears the callbacks as well, because they capture this. profileNames() lists
 * qUserProfile's rows for the page, and save() writes name, PIN and profile name once check()
 * passes.
 */
#include "ui/Users.h"

#include "biometric/FingerprintReader.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "ui/FingerprintMessages.h"

UsersLogic::UsersLogic(TDM& dm, Notifier& notifier, FingerprintReader& reader,
                       const QString& fingerprintFolder)
    : RecordEditor(dm.qUsers, notifier), m_dm(dm), m_reader(reader),
      m_dataFile(fingerprintFolder + QStringLiteral("FPRDAT.DAT"))
{
}

void UsersLogic::setFingerprintFolder(const QString& folder)
{
    m_dataFile = folder + QStringLiteral("FPRDAT.DAT");
}

UsersLogic::~UsersLogic()
{
    // The reader is held by reference and outlives this object; clearing its callbacks stops it
    // from calling lambdas that capture this.
    m_reader.clearCallbacks();
}

Dataset& UsersLogic::users()
{
    return m_dm.qUsers;
}

void UsersLogic::open()
{
    discard();
    users().close();
    users().open();
    // Profiles are reopened too, so profileNames() reflects the current profile rows.
    m_dm.qUserProfile.close();
    m_dm.qUserProfile.open();
    startReader();
}

void UsersLogic::startReader()
{
    // Clearing first replaces whatever callbacks an earlier user of the reader left installed.
    m_reader.clearCallbacks();
    // A reader that attaches later starts verifying when it connects; the test at the end covers
    // one that is already attached.
    m_reader.onReaderConnected = [this] { m_reader.startVerification(); };
    // The component loads only for a caller that takes verifications; here nobody logs in.
    m_reader.onVerify = [](qint64, int) {};
    m_reader.onStatus = [this](int status, const QString&) {
        // Status reports that arrive before the load completes are dropped.
        if (!m_reader.isLoaded())
            return;
        // Only statuses that map to a message are shown.
        const QString message = FingerprintMessages::enrolment(status);
        if (!message.isEmpty())
            m_notifier.errorStays(message);
    };
    const int loaded = m_reader.load(m_dataFile);
    // Loaded earlier in this run (by the login) is as good as loaded now.
    if (loaded != FpStatus::Success && loaded != FpStatus::AlreadyLoaded) {
        m_notifier.errorStays(
            QStringLiteral("Authentication Error\rNo FP driver or reader\rPlease call support"));
        return;
    }
    if (m_reader.isReaderConnected())
        m_reader.startVerification();
}

void UsersLogic::close()
{
    discard();
    // Verification is stopped only on a loaded reader.
    if (m_reader.isLoaded())
        m_reader.stopVerification();
    m_reader.clearCallbacks();
    users().close();
    m_dm.qUserProfile.close();
}

QStringList UsersLogic::profileNames()
{
    QStringList names;
    Dataset& p = m_dm.qUserProfile;
    if (!p.isOpen())
        return names;
    for (int row = 0; row < p.recordCount(); ++row)
        names << p.valueAt(row, p.fieldIndex(QStringLiteral("Name"))).toString();
    return names;
}

UsersLogic::Form UsersLogic::current()
{
    Form form;
    Dataset& ds = users();
    // While adding, an empty form is returned, so the page clears its controls.
    if (!ds.isOpen() || ds.isEmpty() || mode() == Mode::Adding)
        return form;
    form.pin = ds.field(QStringLiteral("Pin")).asString();
    form.name = ds.field(QStringLiteral("Name")).asString();
    form.profile = ds.field(QStringLiteral("UProfile")).asString();
    return form;
}

namespace {
// The users page shows its refusals as errors that stay.
kit::Refusal stays(const char* message, const char* field)
{
    return {QString::fromLatin1(message), QString::fromLatin1(field), -1, kit::Refusal::Shown::Stays};
}
} // namespace

kit::Check UsersLogic::check(const Form& form) const
{
    // The first failing test wins. For example, a blank name together with mismatched PINs reports
    // only the blank name.
    if (form.name.trimmed().isEmpty())
        return stays("User Name cannot be blank", "Name");
    if (form.pin.trimmed().isEmpty())
        return stays("User PIN cannot be blank", "Pin");
    if (form.confirmPin.trimmed().isEmpty())
        return stays("Confirmation PIN cannot be blank", "ConfirmPin");
    if (form.profile.trimmed().isEmpty())
        return stays("Please select a Profile", "Profile");
    // The uniqueness tests run after every blank test, and the mismatch test runs last. A PIN
    // already in use is reported even when the confirmation differs.
    if (takenByAnother(QStringLiteral("Pin"), form.pin))
        return stays("User PIN already in use", "Pin");
    if (takenByAnother(QStringLiteral("Name"), form.name))
        return stays("User NAME already in use", "Name");
    if (form.pin != form.confirmPin)
        return stays("PIN and confirmation PIN do not match", "ConfirmPin");
    return std::nullopt;
}

bool UsersLogic::save(const Form& form)
{
    if (!saveAllowed([&] { return check(form); }))
        return false;
    Dataset& ds = users();
    // confirmPin is never stored; it is only compared in check().
    ds.setValue(QStringLiteral("Name"), form.name);
    ds.setValue(QStringLiteral("Pin"), form.pin);
    ds.setValue(QStringLiteral("UProfile"), form.profile);
    return postChange();
}

bool UsersLogic::remove()
{
    discard();
    Dataset& ds = users();
    if (!ds.isOpen() || ds.isEmpty())
        return false;
    // The count is taken from the Users table through the connection, not from the dataset. With
    // one user or none left, the delete is refused.
    if (m_dm.DBConnect().scalar(QStringLiteral("select count(*) from Users")).toInt() <= 1) {
        m_notifier.errorStays(QStringLiteral("Deleting the last User will disable the system"));
        return false;
    }
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    ds.remove();
    return true;
}

void UsersLogic::enrolFinger()
{
    Dataset& ds = users();
    if (!ds.isOpen() || ds.isEmpty() || isChanging())
        return;
    // The name is cut to kMaxName characters, and an empty string is passed as the third argument.
    m_reader.enrol(ds.field(QStringLiteral("UId")).asInt(),
                   ds.field(QStringLiteral("Name")).asString().left(kMaxName), QString());
}

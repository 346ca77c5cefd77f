/*
 * Maps each status code to its fixed message through a constant table of code and text pairs that
 * is searched in order. The one-argument text() returns the bare text, and the two-argument form
 * fills in its "%s" placeholder. FpResult::of builds its messages through the two-argument form.
 */
#include "biometric/FpStatus.h"

#include <array>
#include <utility>

namespace FpStatus {
namespace {
// The component's fixed texts, exactly as the tills' side shows them (the odd
// spacing included).
const std::array<std::pair<int, const char*>, 33> kTexts = {{
    {RemoveFinger, "Remove your finger from the fingerprint device"},
    {PlaceFinger, "Place your finger on the fingerprint device"},
    {Verified, "Verification successful"},
    {Enrolled, "Enrolment successful"},
    {Ready, "Ready"},
    {Success, ""},
    {Failed, "Enrolment unsuccessful - please try again"},
    {UnknownUser, "Verification unsuccessful"},
    {OtherUser, "Fingerprint already existed for UserID(s): %s \nIt has been removed"},
    {NotLoaded, "Fingerprint routine not initialized"},
    {AlreadyLoaded, "Fingerprint routine already loaded"},
    {EmptyFileName, "Filename may not be empty"},
    {BadUserId, "UserId must be supplied"},
    {IoError, "IO Error"},
    {Incompatible, "'%s' Incompatible data file"},
    {Corrupt, "Data Corruption: Fingerprint Templates load error"},
    {Exception, "Exception Error"},
    {NoVerifyCallback, "An OnVerify callback routine must be supplied"},
    {Cancelled, "Enrolment cancelled"},
    {BadSlot, "UserId Indicator must be between '0' and '9' "},
    {BadFinger, "Fingerprint Position must be between '0' and '9' "},
    {TooManyFingers, "You are trying to register more than 10 fingerprints"},
    {FileMissing, "File doesn't exist"},
    {NoReader, "No Fingerprint Reader Connected"},
    {Busy, "Database Busy"},
    {ReaderConnected, "Fingerprint Reader Connected"},
    {LockBusy, "Process already busy on another workstation"},
    {DupSeqFailed, "Enrollment HandleDuplicates GetSeq failed"},
    {DupLoadFailed, "Enrollment HandleDuplicates LoadData Failed"},
    {NoStatusCallback, "An OnStatus callback routine must be supplied"},
    {ConcurrentEnrolment, "Multiple Concurrent Enrolments not allowed"},
    {VerificationActive, "Verification is active"},
    {VerificationInactive, "Verification is inactive"},
}};
} // namespace

QString text(int code)
{
    // This is a linear search, and the first pair with the code wins. Success has an empty entry,
    // so it gives an empty string, the same as a code missing from the table.
    for (const auto& [c, t] : kTexts)
        if (c == code)
            return QString::fromLatin1(t);
    return {};
}

QString text(int code, const QString& arg)
{
    QString t = text(code);
    // Only the first "%s" is replaced. For example, text(Incompatible, "fp.dat") gives "'fp.dat'
    // Incompatible data file". When there is no "%s", arg is ignored.
    const qsizetype at = t.indexOf(QLatin1String("%s"));
    if (at >= 0)
        t.replace(at, 2, arg);
    return t;
}
} // namespace FpStatus

#pragma once

#include <QString>

// Status codes of the fingerprint component. Every operation answers with one
// code and a message; Success (-1) is the only success value.
namespace FpStatus {
constexpr int RemoveFinger = 4; // "Remove your finger from the fingerprint device"
constexpr int PlaceFinger = 3;  // "Place your finger on the fingerprint device"
constexpr int Verified = 2;     // "Verification successful"
constexpr int Enrolled = 1;     // "Enrolment successful"
constexpr int Ready = 0;
constexpr int Success = -1;
constexpr int Failed = -2;      // "Enrolment unsuccessful - please try again"
constexpr int UnknownUser = -3; // "Verification unsuccessful"
constexpr int OtherUser = -4;   // the finger is enrolled for another user
constexpr int NotLoaded = -5;
constexpr int AlreadyLoaded = -6; // "Fingerprint routine already loaded"
constexpr int EmptyFileName = -7;
constexpr int BadUserId = -8;
constexpr int IoError = -9;
constexpr int Incompatible = -10; // "'<file>' Incompatible data file"
constexpr int Corrupt = -11;      // "Data Corruption: Fingerprint Templates load error"
constexpr int Exception = -12;
constexpr int NoVerifyCallback = -13;
constexpr int Cancelled = -14; // "Enrolment cancelled"
constexpr int BadSlot = -15;
constexpr int BadFinger = -16;
constexpr int TooManyFingers = -17;
constexpr int FileMissing = -18;     // "File doesn't exist"
constexpr int NoReader = -19;        // "No Fingerprint Reader Connected"
constexpr int Busy = -20;            // "Database Busy"
constexpr int ReaderConnected = -21; // "Fingerprint Reader Connected"
constexpr int LockBusy = -22;        // "Process already busy on another workstation"
constexpr int DupSeqFailed = -23;
constexpr int DupLoadFailed = -24;
constexpr int NoStatusCallback = -25;
constexpr int ConcurrentEnrolment = -26;
constexpr int VerificationActive = -27;
constexpr int VerificationInactive = -28;

// The fixed text of a code, with "%s" left in for -4 and -10; empty for
// Success and for codes that have no text.
QString text(int code);
// The text with its "%s" (if any) replaced by arg.
QString text(int code, const QString& arg);
} // namespace FpStatus

// The answer of one store operation: a status code and its message.
struct FpResult {
    int status = FpStatus::Success;
    QString message;

    bool ok() const { return status == FpStatus::Success; }
    static FpResult success() { return {}; }
    // The code with its fixed text (arg fills a "%s").
    static FpResult of(int code, const QString& arg = {}) { return {code, FpStatus::text(code, arg)}; }
};

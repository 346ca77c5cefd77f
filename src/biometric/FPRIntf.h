#pragma once

#include <functional>
#include <QString>
#include <QtGlobal>

class FPReader;
class QObject;

// The interface record through which the program drives the fingerprint
// component: the caller fills it, calls FPReaderStart with an operation
// number, and reads StatusCode and StatusMessage back. One per process.
struct TFPRIntf {
    QString FileName;
    qint64 UserId = -1; // the component uses the low 32 bits
    QString UserName;   // at most 20 characters
    int UserIdSlot = 0;
    int FingerIndex = 0;
    std::function<void(qint64 userId, int status)> OnVerify;
    // The sender is the component; callers ignore it.
    std::function<void(QObject* sender)> OnFingerTouch;
    std::function<void(QObject* sender)> OnFingerGone;
    std::function<void(QObject* sender)> OnReaderConnected;
    std::function<void(QObject* sender)> OnReaderDisconnected;
    std::function<void(int status, const QString& message)> OnStatus;
    int StatusCode = -1;
    quint8 Operation = 0;
    QString StatusMessage;
};

// The operations of FPReaderStart.
namespace FPROp {
constexpr int DeleteUser = 1;
constexpr int Enrol = 2;
constexpr int GetStatusText = 3;
constexpr int FileLock = 4;
constexpr int FileUnLock = 5;
constexpr int Load = 6;
constexpr int GetFPDataSeq = 7;
constexpr int GetVersion = 8;
constexpr int GetInfo = 9;
constexpr int IsUserEnrolled = 10;
constexpr int PackDataFile = 11;
constexpr int IsReaderConnected = 12;
constexpr int IsLoaded = 13;
constexpr int GetVerificationState = 14;
constexpr int StartVerification = 15;
constexpr int StopVerification = 16;
constexpr int WipeRecord = 17;
constexpr int Wipeuserid = 19;
constexpr int UnDeleteUser = 20;
} // namespace FPROp

// The process-wide interface record.
TFPRIntf& FPRIntf();
// The component the entry point drives (the program's one reader); null detaches it.
void setFPReaderComponent(FPReader* component);
// Runs an operation with the record's fields; returns the status code, also
// left in the record with its message. An unknown number returns -2.
int FPReaderStart(int operation);

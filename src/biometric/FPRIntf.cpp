/*
 * Runs numbered operations from the process-wide TFPRIntf record against the FPReader registered
 * by setFPReaderComponent and writes the outcome back into that record. FPReaderStart presets
 * StatusCode to Failed, requires OnVerify and OnStatus for Load and StartVerification, reinstalls
 * the component's callbacks so they write into the record before forwarding to the caller, then
 * dispatches through run. StatusCode and StatusMessage are shared: both the callbacks and the
 * return path of FPReaderStart write them. Any std::exception becomes the Exception status with
 * its text.
 */
#include "biometric/FPRIntf.h"

#include "biometric/FPReader.h"
#include "biometric/FpTrace.h"

#include <exception>

namespace {
FPReader* g_component = nullptr;

// The caller's callbacks behind the component's: the record keeps what a
// verification and a status report said.
void registerCallbacks(FPReader& component, TFPRIntf& rec)
{
    // The record takes the user and status before the caller's OnVerify runs, so the caller can
    // read them either from the arguments or from the record.
    component.callbacks.onVerify = [&rec](qint64 userId, int status) {
        FpTrace::line(
            QStringLiteral("[FPR_Intf] CatchOnVerify - Userid %1 StatusCode %2").arg(userId).arg(status));
        rec.UserId = userId;
        rec.StatusCode = status;
        rec.StatusMessage = QStringLiteral("Verification successful.");
        if (rec.OnVerify)
            rec.OnVerify(userId, status);
    };
    component.callbacks.onStatus = [&rec](int status, const QString& message) {
        FpTrace::line(QStringLiteral("[FPR_Intf] CatchOnStatus - StatusCode %1 ").arg(status) + message);
        rec.StatusCode = status;
        rec.StatusMessage = message;
        if (rec.OnStatus)
            rec.OnStatus(status, message);
    };
    // Builds a wrapper only when the record's field is set at registration, and it checks the
    // field again at call time. An unset field gives an empty function, so the component treats
    // that callback as absent; reportReader then falls back to a status report.
    auto pass = [&component](std::function<void(QObject*)> TFPRIntf::*field, TFPRIntf& r) {
        return r.*field ? std::function<void()>([&component, &r, field] {
            if (r.*field)
                (r.*field)(&component);
        })
                        : std::function<void()>();
    };
    component.callbacks.onFingerTouch = pass(&TFPRIntf::OnFingerTouch, rec);
    component.callbacks.onFingerGone = pass(&TFPRIntf::OnFingerGone, rec);
    component.callbacks.onReaderConnected = pass(&TFPRIntf::OnReaderConnected, rec);
    component.callbacks.onReaderDisconnected = pass(&TFPRIntf::OnReaderDisconnected, rec);
}

FpResult verificationState(const FPReader& c)
{
    return FpResult::of(c.verificationActive() ? FpStatus::VerificationActive
                                               : FpStatus::VerificationInactive);
}

FpResult loadedState(const FPReader& c)
{
    return c.isLoaded() ? FpResult::success() : FpResult::of(FpStatus::NotLoaded);
}

FpResult run(FPReader& c, TFPRIntf& rec, int operation, int askedCode)
{
    FpStore& store = c.store();
    // Keeps the low 32 bits; a UserId of 4294967297 reaches the store as 1.
    const auto id = static_cast<qint32>(rec.UserId);
    switch (operation) {
    case FPROp::DeleteUser:
        return store.deleteUser(id);
    case FPROp::Enrol:
        rec.UserIdSlot = 0;
        rec.FingerIndex = 0;
        return c.enrol(rec.UserId, rec.UserName, rec.StatusMessage);
    case FPROp::GetStatusText:
        // The translated text comes back as the message with Success, so afterwards StatusCode is
        // Success and StatusMessage holds the text for askedCode.
        return {FpStatus::Success, FpStatus::text(askedCode)};
    case FPROp::FileLock:
        return store.fileLock(rec.FileName);
    case FPROp::FileUnLock:
        return store.fileUnLock(rec.FileName);
    case FPROp::Load:
        rec.UserIdSlot = 0;
        return c.load(rec.FileName);
    case FPROp::GetFPDataSeq:
        return store.getFPDataSeq(rec.FileName);
    case FPROp::GetVersion:
        return {FpStatus::Success, FpStore::version()};
    case FPROp::GetInfo:
        return store.getInfo();
    case FPROp::IsUserEnrolled:
        return store.isUserEnrolled(id);
    case FPROp::PackDataFile:
        return store.packDataFile();
    case FPROp::IsReaderConnected:
        return c.isReaderConnected();
    case FPROp::IsLoaded:
        return loadedState(c);
    case FPROp::GetVerificationState:
        return verificationState(c);
    case FPROp::StartVerification:
        rec.UserIdSlot = 0;
        return c.startVerification();
    case FPROp::StopVerification:
        return c.stopVerification();
    case FPROp::WipeRecord:
        return store.wipeRecord(id);
    case FPROp::Wipeuserid:
        rec.UserIdSlot = 0;
        return store.wipeUserId(id);
    case FPROp::UnDeleteUser:
        rec.UserIdSlot = 0;
        return store.unDeleteUser(id);
    default:
        // Unlisted numbers, including 18, give Failed with an empty message.
        return {FpStatus::Failed, {}};
    }
}
} // namespace

TFPRIntf& FPRIntf()
{
    // A function-local static, built on first use; the callbacks below keep references to it for
    // the life of the process.
    static TFPRIntf record;
    return record;
}

void setFPReaderComponent(FPReader* component)
{
    g_component = component;
}

int FPReaderStart(int operation)
{
    TFPRIntf& rec = FPRIntf();
    FpTrace::line(QStringLiteral("[FPR_Intf] FPReader Start"));
    // GetStatusText translates the code the caller asked about, not the one set here.
    const int askedCode = rec.StatusCode;
    // Preset so that the early returns below, including the one with no component, report Failed.
    rec.StatusCode = FpStatus::Failed;
    rec.Operation = static_cast<quint8>(operation);
    // Both callbacks are needed here; both failures share NoVerifyCallback and differ only in the
    // message.
    if (operation == FPROp::Load || operation == FPROp::StartVerification) {
        if (!rec.OnVerify) {
            rec.StatusCode = FpStatus::NoVerifyCallback;
            rec.StatusMessage = QStringLiteral("An OnVerify callback routine must be supplied.");
            return rec.StatusCode;
        }
        if (!rec.OnStatus) {
            rec.StatusCode = FpStatus::NoVerifyCallback;
            rec.StatusMessage = QStringLiteral("An OnStatus callback routine must be supplied.");
            return rec.StatusCode;
        }
    }
    // With no component the message is left as the previous call set it.
    if (!g_component)
        return rec.StatusCode;
    try {
        // Re-registered on every call, so changes to the record's callbacks take effect at the
        // next operation.
        registerCallbacks(*g_component, rec);
        const FpResult result = run(*g_component, rec, operation, askedCode);
        rec.StatusCode = result.status;
        rec.StatusMessage = result.message;
        FpTrace::line(QStringLiteral("[FPR_Intf] FPReader Done"));
    } catch (const std::exception& e) {
        rec.StatusCode = FpStatus::Exception;
        rec.StatusMessage = QString::fromLocal8Bit(e.what());
        FpTrace::error(QStringLiteral("[FPR_Intf] Exception: ") + rec.StatusMessage);
    }
    return rec.StatusCode;
}

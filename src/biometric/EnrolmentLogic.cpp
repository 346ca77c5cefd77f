/*
 * Runs the state of the fingerprint enrolment dialog. begin starts a capture: the reader builds a
 * template in stages, then one confirming scan is compared with the active records and the new
 * template. decide turns the match into refusal, nothing to write, or a write after the user's
 * extra records are wiped. Every callback carries the m_cycle value from when it was started and
 * is dropped once end, closeAs or a new capture has moved the cycle on. The view reads the fields
 * after each changed signal, and closeRequested reports the outcome once.
 */
#include "biometric/EnrolmentLogic.h"

#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"

namespace {
// The template just made, when it is what the confirming scan matched.
constexpr int kNewTemplate = -1;
} // namespace

unsigned EnrolmentLogic::colourValue(Colour colour)
{
    switch (colour) {
    case Colour::Orange:
        return 19174; // 0x004AE6
    case Colour::Green:
        return 0x008000;
    case Colour::Red:
        return 0x0000FF;
    case Colour::Navy:
        break;
    }
    return 0x800000;
}

EnrolmentLogic::EnrolmentLogic(FingerDevice& device, FpStore& store, QObject* parent)
    : QObject(parent), m_device(device), m_store(store)
{
}

FpResult EnrolmentLogic::begin(qint32 userId, const QString& caption)
{
    m_userId = userId;
    m_caption = caption;
    m_accepted = false;
    m_status = FpResult::success();
    m_retryEnabled = false;
    m_statusLine.clear();
    setInstruction(kPlace, Colour::Orange);
    m_template.clear();
    m_templateReady = false;
    FpCache matching;
    // The matching cache is only a readiness check. On failure the method returns before m_open is
    // set and before any capture starts.
    const FpResult loaded = m_store.loadCache(FpCacheVariant::Matching, matching);
    if (!loaded.ok())
        return loaded;
    m_open = true;
    startCapture();
    m_progress = 0;
    emit changed();
    return loaded;
}

void EnrolmentLogic::shown()
{
    m_doneVisible = false;
    m_cancelVisible = true;
    m_retryVisible = true;
    m_retryEnabled = false;
    m_progress = 0;
    m_colour = Colour::Navy;
    emit changed();
}

// Raising m_cycle drops any device callback still pending. m_accepted and m_status are left as
// they were.
void EnrolmentLogic::end()
{
    m_open = false;
    ++m_cycle;
    m_device.cancel();
    m_picture = Picture::None;
    m_template.clear();
    m_templateReady = false;
    emit changed();
}

void EnrolmentLogic::setInstruction(const QString& text, Colour colour)
{
    m_instruction = text;
    m_colour = colour;
}

void EnrolmentLogic::fingerTouched()
{
    m_picture = Picture::Touch;
    setInstruction(kRemove, Colour::Green);
    emit changed();
}

void EnrolmentLogic::fingerLifted()
{
    m_picture = Picture::Sample;
    emit changed();
}

// Capture: the reader scans for the template, or for the confirming touch once it is made.
void EnrolmentLogic::startCapture()
{
    // Each capture gets a new cycle number. Callbacks from an earlier capture then fail the cycle
    // == m_cycle test.
    const quint64 cycle = ++m_cycle;
    if (m_templateReady) {
        const FpResult ready = startConfirming();
        if (!ready.ok())
            closeAs(false, ready);
        return;
    }
    m_device.enrol(
        [this, cycle](int completed, int stages) {
            if (cycle == m_cycle)
                progressed(completed, stages);
        },
        [this, cycle](DeviceOutcome outcome, const QByteArray& templ) {
            if (cycle == m_cycle)
                enrolled(outcome, templ);
        });
}

// Each accepted scan: one step of the bar; the last step is the confirming touch.
void EnrolmentLogic::progressed(int completed, int stages)
{
    FpTrace::line(QStringLiteral("  Enrol Cycle"));
    const int steps = kProgressMax - 1;
    // This rounds up into steps = kProgressMax − 1, keeping the last step for the confirming
    // touch. Example with steps 4 and 3 stages: 1 completed gives (4+2)/3 = 2, and 3 completed
    // gives 4.
    m_progress = qMin(steps, stages > 0 ? (completed * steps + stages - 1) / stages : completed);
    setInstruction(kPlace, Colour::Orange);
    emit changed();
}

void EnrolmentLogic::enrolled(DeviceOutcome outcome, const QByteArray& templ)
{
    switch (outcome) {
    case DeviceOutcome::Cancelled:
        return; // stopped by the dialog itself
    case DeviceOutcome::Done:
        m_template = templ;
        break;
    case DeviceOutcome::Duplicate:
        // The reader keeps this finger already: the confirming touch tells whose it is.
        m_template.clear();
        break;
    // Any other outcome leaves the template state unchanged and enables Retry.
    default:
        unsuccessful();
        return;
    }
    // Done and Duplicate both go on to the confirming scan. Because m_templateReady is now set,
    // startCapture calls startConfirming.
    m_templateReady = true;
    m_progress = kProgressMax - 1;
    setInstruction(kPlace, Colour::Orange);
    emit changed();
    startCapture();
}

// The duplicate check's records: the file as it is now, active and deleted.
FpResult EnrolmentLogic::startConfirming()
{
    qint32 sequence = 0;
    const FpResult seq = m_store.readSequence(sequence);
    if (!seq.ok()) {
        FpTrace::error(QStringLiteral("Enrolment GetSeq failed:- File ") + m_store.dataFile() + u' ' +
                       seq.message);
        return FpResult::of(FpStatus::DupSeqFailed);
    }
    // m_check is kept for verified and clearUserRecords, which index into it.
    if (!m_store.loadCache(FpCacheVariant::Housekeeping, m_check).ok())
        return FpResult::of(FpStatus::DupLoadFailed);
    m_user = DuplicateCheck::findUserRecords(m_check, m_userId);
    m_gallery.clear();
    QList<QByteArray> templates;
    // templates and m_gallery grow in step, so m_gallery[k] is the entry of templates[k]. An entry
    // with several templates appears once per template.
    for (int entry : DuplicateCheck::galleryOrder(m_check, m_user.toClear)) {
        for (const QByteArray& t : m_check.entries[entry].templates) {
            if (t.isEmpty())
                continue;
            templates << t;
            m_gallery << entry;
        }
    }
    if (!m_template.isEmpty()) {
        templates << m_template;
        // The new template goes last, tagged kNewTemplate, and is absent after a Duplicate
        // outcome.
        m_gallery << kNewTemplate;
    }
    // No new cycle here: startCapture has just raised it for this confirmation.
    const quint64 cycle = m_cycle;
    m_device.identify(templates, [this, cycle](DeviceOutcome outcome, int matched) {
        if (cycle == m_cycle)
            confirmed(outcome, matched);
    });
    return FpResult::success();
}

void EnrolmentLogic::confirmed(DeviceOutcome outcome, int matched)
{
    if (outcome == DeviceOutcome::Cancelled)
        return;
    FpTrace::line(QStringLiteral("  Enrol Cycle"));
    // A matched index outside m_gallery counts as an unsuccessful scan.
    if (outcome != DeviceOutcome::Done || matched < 0 || matched >= m_gallery.size()) {
        unsuccessful();
        return;
    }
    verified(m_gallery[matched]);
}

void EnrolmentLogic::unsuccessful()
{
    m_retryEnabled = true;
    setInstruction(kUnsuccessful, Colour::Red);
    emit changed();
}

// The confirming touch matched: the new template, or the record that already holds this finger.
void EnrolmentLogic::verified(int fingerRecord)
{
    const DuplicateCheck::Result check =
        DuplicateCheck::decide(m_check, m_user.userRecord, fingerRecord == kNewTemplate ? -1 : fingerRecord);
    if (check.outcome == DuplicateCheck::Outcome::OtherUser) {
        const QString other = QString::number(check.otherUserId);
        FpTrace::line(QStringLiteral("Enrolment Fingerprint already linked to ") + other);
        closeAs(false, {FpStatus::OtherUser, other});
        return;
    }
    const bool write = check.outcome != DuplicateCheck::Outcome::AlreadyEnrolled;
    if (write && m_template.isEmpty()) {
        // The reader refused to enrol a finger that the data file does not know.
        unsuccessful();
        return;
    }
    // The user's extra and deleted records are wiped before saving, including when AlreadyEnrolled
    // leaves nothing to write. A failed wipe closes the dialog without saving.
    FpResult result = clearUserRecords();
    if (result.ok() && write) {
        std::optional<QList<qint32>> userRecordIds;
        // UpdateRecord passes the kept record's ids so the save targets that record; NewRecord
        // passes none.
        if (check.outcome == DuplicateCheck::Outcome::UpdateRecord)
            userRecordIds = m_check.entries[m_user.userRecord].userIds;
        result = m_store.saveData(m_userId, 0, 0, m_template, userRecordIds);
    }
    if (!result.ok()) {
        closeAs(false, result);
        return;
    }
    succeeded();
}

// Further records of the user and deleted ones are freed in the file.
FpResult EnrolmentLogic::clearUserRecords()
{
    for (qint32 id : DuplicateCheck::idsToWipe(m_check, m_user.toClear)) {
        FpTrace::line(QStringLiteral("  Delete Entry: ") + QString::number(id));
        const FpResult wiped = m_store.wipeRecordLocked(id);
        if (!wiped.ok())
            return wiped;
    }
    return FpResult::success();
}

void EnrolmentLogic::succeeded()
{
    m_progress = kProgressMax;
    setInstruction(kSuccessful, Colour::Green);
    m_statusLine.clear();
    m_cancelVisible = false;
    m_retryVisible = false;
    m_doneVisible = true;
    emit changed();
    emit focusDone();
}

void EnrolmentLogic::retryClick()
{
    FpTrace::line(QStringLiteral("  Enrolment Retry clicked"));
    m_retryEnabled = false;
    m_progress = 0;
    setInstruction(kPlace, Colour::Orange);
    m_statusLine.clear();
    // The template is dropped so the retry starts a fresh enrolment rather than another confirming
    // scan.
    m_template.clear();
    m_templateReady = false;
    emit changed();
    startCapture();
}

void EnrolmentLogic::cancelClick()
{
    FpTrace::line(QStringLiteral("  Enrolment Cancel clicked"));
    closeAs(false, FpResult::of(FpStatus::Cancelled));
}

void EnrolmentLogic::doneClick()
{
    FpTrace::line(QStringLiteral("  Enrolment Done clicked"));
    closeAs(true, FpResult::success());
}

void EnrolmentLogic::closeAs(bool accepted, const FpResult& status)
{
    if (!m_open)
        return; // closed already: the first outcome stands
    // Marking closed, raising the cycle and cancelling the device make later callbacks and clicks
    // no-ops.
    m_open = false;
    m_accepted = accepted;
    m_status = status;
    ++m_cycle;
    m_device.cancel();
    emit closeRequested();
}

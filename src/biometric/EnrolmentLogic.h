#pragma once

#include "biometric/DuplicateCheck.h"
#include "biometric/FingerDevice.h"
#include "biometric/FpStatus.h"

#include <QObject>

class FpStore;

// The enrolment dialog TfrmFPReader without its window: the texts, colours,
// progress and buttons the dialog shows, and the enrolment cycle behind
// them. The reader makes the template from its own scans (each accepted scan
// advances the progress), then one more touch confirms it and runs the
// duplicate check against the data file. The component holds the lock file
// while the dialog is open; the check and the save run under it.
class EnrolmentLogic : public QObject {
    Q_OBJECT
public:
    enum class Colour { Navy, Orange, Green, Red };
    // Colour values as the dialog stores them (0x00BBGGRR): orange is 19174.
    static unsigned colourValue(Colour colour);
    enum class Picture { None, Touch, Sample };
    static constexpr int kProgressMax = 5;

    static inline const QString kPlace = QStringLiteral("Place your finger on the fingerprint device");
    static inline const QString kRemove = QStringLiteral("Remove your finger from the fingerprint device");
    static inline const QString kUnsuccessful = QStringLiteral("Enrolment unsuccessful - please try again");
    static inline const QString kSuccessful = QStringLiteral("Enrolment successful");

    EnrolmentLogic(FingerDevice& device, FpStore& store, QObject* parent = nullptr);

    // Step 6 of an enrolment: the caption, the instruction, the matching
    // cache and the first capture. A failure leaves the dialog unshown.
    FpResult begin(qint32 userId, const QString& caption);
    // The dialog is being shown.
    void shown();
    void retryClick();
    void cancelClick();
    void doneClick();
    // The dialog has closed: capture stopped, template and picture cleared.
    void end();

    // The reader's touch and lift while the dialog is open.
    void fingerTouched();
    void fingerLifted();

    QString heading() const { return QStringLiteral("Fingerprint Enrolment"); }
    QString caption() const { return m_caption; }
    QString instruction() const { return m_instruction; }
    Colour instructionColour() const { return m_colour; }
    QString statusLine() const { return m_statusLine; }
    int progress() const { return m_progress; }
    Picture picture() const { return m_picture; }
    bool cancelVisible() const { return m_cancelVisible; }
    bool retryVisible() const { return m_retryVisible; }
    bool retryEnabled() const { return m_retryEnabled; }
    bool doneVisible() const { return m_doneVisible; }
    // From begin() until the dialog is asked to close.
    bool isOpen() const { return m_open; }
    // The template is made; the next touch confirms it.
    bool confirming() const { return m_templateReady; }
    // Success until the enrolment is cancelled or fails.
    FpResult status() const { return m_status; }
    // Closed with "Done".
    bool accepted() const { return m_accepted; }

signals:
    void changed();
    // The dialog must close (accepted() says how); the done button takes the focus on focusDone.
    void closeRequested();
    void focusDone();

private:
    void startCapture();
    void progressed(int completed, int stages);
    void enrolled(DeviceOutcome outcome, const QByteArray& templ);
    FpResult startConfirming();
    void confirmed(DeviceOutcome outcome, int matched);
    void unsuccessful();
    void verified(int fingerRecord);
    FpResult clearUserRecords();
    void succeeded();
    void closeAs(bool accepted, const FpResult& status);
    void setInstruction(const QString& text, Colour colour);

    FingerDevice& m_device;
    FpStore& m_store;
    qint32 m_userId = 0;
    QByteArray m_template;
    bool m_templateReady = false;
    FpCache m_check;      // active and deleted records for the duplicate check
    QList<int> m_gallery; // m_check entries compared with the confirming scan
    DuplicateCheck::UserRecords m_user;
    quint64 m_cycle = 0; // a completion of an earlier cycle is ignored

    QString m_caption;
    QString m_instruction;
    Colour m_colour = Colour::Navy;
    QString m_statusLine;
    int m_progress = 0;
    Picture m_picture = Picture::None;
    bool m_cancelVisible = true;
    bool m_retryVisible = true;
    bool m_retryEnabled = false;
    bool m_doneVisible = false;
    bool m_open = false;
    bool m_accepted = false;
    FpResult m_status;
};

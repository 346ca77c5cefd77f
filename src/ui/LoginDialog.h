#pragma once

#include "ui/Login.h"
#include "ui/Pictures.h"

#include <QDialog>
#include <QList>

class FingerprintReader;
class QLabel;
class QPushButton;
class TDM;
class Notifier;
struct RunValues;

// The login dialog: PIN pad, display and fingerprint panel. It ends accepted
// once a user is logged in; "Exit" rejects it.
class TLoginFP : public QDialog {
    Q_OBJECT
public:
    TLoginFP(LoginLogic& logic, Notifier& notifier, FingerprintReader& reader, const QString& dataFile,
             QWidget* parent = nullptr);
    ~TLoginFP() override;

    Pictures::Reader readerPicture() const { return m_picture; }
    QString displayText() const;
    // The first-start help; visible while only the default user exists.
    QLabel* firstStartHint() const { return m_hint; }
    QList<QPushButton*> padButtons() const { return m_pad; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPad();
    QWidget* buildFingerPanel();
    void startReader();
    void hookReader();
    void showPicture(Pictures::Reader picture);
    void digitClick(QChar digit);
    void enterClick();
    void fingerMatched(qint64 userId);
    void readerStatus(int status);
    void refreshDisplay();

    LoginLogic& m_logic;
    Notifier& m_notifier;
    FingerprintReader& m_reader;
    QString m_dataFile;
    bool m_readerNoted = false;
    Pictures::Reader m_picture = Pictures::Reader::NoReader;
    QLabel* m_display = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_fingerPicture = nullptr;
    QList<QPushButton*> m_pad; // "0" to "9", "Clear", "Enter"
};

// The login at start-up: shows TLoginFP modally with PIN entry as
// run.allowPin says and the fingerprint data file in run.fingerprintFolder,
// stops the reader afterwards. True when a user logged in (name and rights
// are then in run); false when the user chose "Exit".
bool runLogin(TDM& dm, Notifier& notifier, RunValues& run, FingerprintReader& reader,
              QWidget* parent = nullptr);

#pragma once

#include <QDialog>

class EnrolmentLogic;
class QLabel;
class QProgressBar;
class QPushButton;

// The enrolment dialog: borderless and centred; heading, caption,
// instruction, picture, status line, a progress bar of five steps and
// "Cancel", "Retry", "Done". It shows EnrolmentLogic and passes the clicks on.
class TfrmFPReader : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFPReader(EnrolmentLogic& logic, QWidget* parent = nullptr);

    // Shows the dialog modally for one enrolment; true when closed with "Done".
    static bool run(EnrolmentLogic& logic, QWidget* parent);

    QLabel* captionLabel() const { return m_caption; }
    QLabel* instructionLabel() const { return m_instruction; }
    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* doneButton() const { return m_done; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void closeAsAsked();

    EnrolmentLogic& m_logic;
    bool m_closing = false;
    QLabel* m_caption = nullptr;
    QLabel* m_instruction = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_done = nullptr;
};

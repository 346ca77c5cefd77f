#pragma once

#include <QDialog>

// The backup reminder shown when the program closes and the System row asks
// for it ("Remind user to backup on system close").
class TfrmEndBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEndBackup(QWidget* parent = nullptr);

    // True when the user answers "Yes" (back up now).
    static bool ask(QWidget* parent);
};

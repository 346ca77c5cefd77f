#pragma once

#include <QDialog>

class QLabel;
class TDM;

// The About box: the product, and the installer's name and contact.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    // Shows the installer's name and contact from the System row (each only
    // when it decodes to a text); the placeholders stay otherwise.
    void load(TDM& dm);
    QString installerName() const;
    QString installerContact() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_picture = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_contact = nullptr;
};

// "About" of the System menu: one box, kept for the run, shown modally.
void showAboutBox(TDM& dm, QWidget* parent);

#pragma once

#include "dayend/DayEnd.h"
#include "ui/Page.h"

class QPlainTextEdit;
class QPushButton;

// "Day End": the day-end report text as the day end writes it, "Exit" and
// "Print". The main window shows the page and runs the day end on it, so the
// operator reads the audit lines behind the questions; a day end that stops
// early returns to the home page, one held after the audit stays here.
class DayEndPage : public Page {
    Q_OBJECT
public:
    explicit DayEndPage(PageContext& context, QWidget* parent = nullptr);

    // DayEnd1Click. True when the day end completed: the program is to end.
    bool runDayEnd(const QDate& today = QDate::currentDate());

    DayEnd& logic() { return m_dayEnd; }
    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* printButton() const { return m_print; }

    static const QString kCaption, kHeading, kSubHeading, kReportTitle;

private:
    void btnDECloseClick();
    void printClick();
    void showText();

    PageContext& m_ctx;
    DayEnd m_dayEnd;
    QPlainTextEdit* m_memo;
    QPushButton* m_print;
};

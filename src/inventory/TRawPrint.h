#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

typedef struct _http_s http_t;

// Raw output to a printer through the print spooler (CUPS): the bytes reach
// the printer as they are, with no filter or driver in between (label
// printers, slip printers). One document at a time: begin, write lines, end.
class TRawPrint {
public:
    TRawPrint() = default;
    ~TRawPrint();
    TRawPrint(const TRawPrint&) = delete;
    TRawPrint& operator=(const TRawPrint&) = delete;

    // The printer's name as the spooler knows it; empty: the default printer.
    QString DeviceName;
    QString JobName = QStringLiteral("RawPrint");
    // The error event: the spooler's text for what failed (at most 500 characters).
    std::function<void(const QString&)> onError;

    // Opens the printer and starts a raw document; false (and the error event) when it cannot.
    bool beginDoc();
    // Sends the line and CR LF unchanged; false when the spooler refused them.
    bool writeLine(const QByteArray& line);
    // Ends the document; false (and the error event) when the spooler did not take the job.
    bool endDoc();

    bool isOpen() const { return m_http != nullptr; }
    const QString& lastError() const { return m_error; }

private:
    void fail(const QString& what);
    void cancel();

    http_t* m_http = nullptr;
    QByteArray m_printer;
    int m_job = 0;
    QString m_error;
};

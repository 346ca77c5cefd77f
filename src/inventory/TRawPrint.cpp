#include "inventory/TRawPrint.h"

#include <cerrno>
#include <cstring>
#include <cups/cups.h>

namespace {
constexpr int kMaxErrorText = 500;
constexpr int kConnectTimeoutMs = 30000;

QString spoolerText()
{
    return QString::fromUtf8(cupsLastErrorString());
}
} // namespace

TRawPrint::~TRawPrint()
{
    cancel();
}

void TRawPrint::fail(const QString& what)
{
    m_error = what.left(kMaxErrorText);
    if (onError)
        onError(m_error);
}

// The spooler gets its own connection per document, to the server the
// client settings name (CUPS_SERVER, client.conf, or the local scheduler).
bool TRawPrint::beginDoc()
{
    cancel();
    m_error.clear();
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                          nullptr);
    if (!m_http) {
        // The connection sets errno, not the spooler's last error.
        fail(QStringLiteral("The print spooler (%1) cannot be reached: %2")
                 .arg(QString::fromUtf8(cupsServer()), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    m_printer = DeviceName.toUtf8();
    if (m_printer.isEmpty())
        m_printer = QByteArray(cupsGetDefault2(m_http));
    if (m_printer.isEmpty()) {
        fail(QStringLiteral("No printer is set as the default printer"));
        cancel();
        return false;
    }
    const QByteArray title = JobName.toUtf8();
    m_job = cupsCreateJob(m_http, m_printer.constData(), title.constData(), 0, nullptr);
    if (m_job == 0) {
        fail(QStringLiteral("Printer \"%1\": %2").arg(QString::fromUtf8(m_printer), spoolerText()));
        cancel();
        return false;
    }
    if (cupsStartDocument(m_http, m_printer.constData(), m_job, title.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        fail(QStringLiteral("Printer \"%1\": %2").arg(QString::fromUtf8(m_printer), spoolerText()));
        cancel();
        return false;
    }
    return true;
}

bool TRawPrint::writeLine(const QByteArray& line)
{
    if (!m_http) {
        fail(QStringLiteral("No document has been started"));
        return false;
    }
    const QByteArray bytes = line + "\r\n";
    if (cupsWriteRequestData(m_http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        fail(QStringLiteral("Printer \"%1\": %2").arg(QString::fromUtf8(m_printer), spoolerText()));
        return false;
    }
    return true;
}

bool TRawPrint::endDoc()
{
    if (!m_http) {
        fail(QStringLiteral("No document has been started"));
        return false;
    }
    const bool done = cupsFinishDocument(m_http, m_printer.constData()) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (!done)
        fail(QStringLiteral("Printer \"%1\": %2").arg(QString::fromUtf8(m_printer), spoolerText()));
    else
        m_job = 0; // the spooler has it now: nothing to cancel
    cancel();
    return done;
}

// Drops an unfinished job (the spooler would otherwise hold a part of it) and closes the connection. The
// document's connection may be in the middle of its request, so the cancel goes over a connection of its own.
void TRawPrint::cancel()
{
    if (!m_http)
        return;
    httpClose(m_http);
    m_http = nullptr;
    if (m_job != 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, 0);
    m_job = 0;
}

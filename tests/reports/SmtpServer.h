/*
 * Runs a loopback SMTP server as a Python child process for the tests. The constructor creates a
 * self-signed certificate and key for localhost in a temporary directory with openssl, and finds a
 * free local port. It then starts the script with the mode, port, output directory, certificate
 * and key. It sets ready when the script's first output line starts with READY. recorded() and
 * has() inspect the files the server writes to the output directory; the destructor kills the
 * process.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// A loopback SMTP server in a child process, with its own self-signed certificate.
class SmtpServer {
public:
    explicit SmtpServer(const QString& mode)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
                       key(), "-out", cert()});
        openssl.waitForFinished(60000);
        // Listening on port 0 lets the system pick a free local port. The probe is closed so the
        // child can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        m_proc.setStandardErrorFile(QProcess::nullDevice());
        m_proc.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BRINVOLT_SMTP_SERVER_SCRIPT), mode,
                                                          QString::number(port), outDir(), cert(), key()});
        // ready stays false if nothing is printed within 30 seconds or the first line differs.
        ready = m_proc.waitForReadyRead(30000) && m_proc.readLine().startsWith("READY");
    }
    ~SmtpServer()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    QString cert() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString key() const { return m_dir.filePath(QStringLiteral("key.pem")); }
    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }
    QJsonObject recorded(const QString& name) const
    {
        QFile f(QDir(outDir()).filePath(name));
        // Waits up to 50 × 100 ms = 5 s for the file to appear. It returns an empty object if the
        // file cannot be opened.
        for (int i = 0; i < 50 && !f.exists(); ++i)
            QThread::msleep(100);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    bool has(const QString& name) const { return QFile::exists(QDir(outDir()).filePath(name)); }

    quint16 port = 0;
    bool ready = false;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
};

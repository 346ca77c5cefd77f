#pragma once

#include <memory>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own on a private socket, with raw queues
// whose backend copies every job's bytes, as the printer would get them,
// into a file. The client library of this process talks to it while the
// sandbox lives.
class CupsSandbox {
public:
    CupsSandbox();
    ~CupsSandbox();
    CupsSandbox(const CupsSandbox&) = delete;
    CupsSandbox& operator=(const CupsSandbox&) = delete;

    // Whether the scheduler runs; otherwise why not.
    bool isRunning() const { return m_why.isEmpty(); }
    const QString& why() const { return m_why; }

    // Adds an enabled raw queue; false with the reason in why().
    bool addQueue(const QString& name);
    // The queue refuses new jobs, as `cupsreject` makes it; false with the reason in why().
    bool rejectJobs(const QString& queue);
    // The bytes the queue's printer received; waits for them up to the timeout.
    QByteArray received(const QString& queue, int timeoutMs = 10000) const;

private:
    bool writeConfig();
    bool start();
    bool runTool(const QString& tool, const QStringList& args);
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_why;
};

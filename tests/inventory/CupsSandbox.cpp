/*
 * Starts a private cupsd under a temporary folder and points this process's CUPS client library at
 * its socket, so tests can add raw queues and read what each queue's backend captured. The
 * constructor checks its preconditions in order: the binary is present, the process is root, and
 * the files are written. The first failing check leaves its reason in m_why, which is what
 * isRunning tests. writeConfig runs before start because cupsd reads both configuration files at
 * launch. addQueue and rejectJobs call the administration tools through runTool, aimed at the same
 * socket, and received polls the file the capture backend writes for a queue.
 */
#include "CupsSandbox.h"

#include <cups/cups.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {
// The backend: lists itself without arguments, otherwise copies the job
// (standard input, or the file of its sixth argument) to the path of its URI.
const char* const kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Captured raw jobs"'; exit 0; fi
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";

// Succeeds only if the file opens, every byte is written and the permissions are set; a short
// write returns false without retrying, and Truncate makes a rerun overwrite rather than append.
bool writeFile(const QString& name, const QByteArray& text, QFile::Permissions perms)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
           f.setPermissions(perms);
}

// Read, write and execute for the owner alone, used for the sandbox folder and the backend script,
// which the scheduler runs as root only if no one else can write them.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
} // namespace

CupsSandbox::CupsSandbox()
{
    // The first failing check sets m_why and ends the chain, so start() is reached only when cupsd
    // exists, the process is root and every file was written.
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        m_why = QStringLiteral("cupsd is not installed");
    else if (geteuid() != 0)
        m_why = QStringLiteral("the scheduler's backends run as root only when the test does");
    else if (!m_dir.isValid() || !writeConfig())
        m_why = QStringLiteral("the scheduler's files cannot be written");
    else
        start();
}

CupsSandbox::~CupsSandbox()
{
    // Resetting the server makes later client calls in this process use the default server again
    // instead of a socket that is about to be removed.
    cupsSetServer(nullptr);
    // terminate asks cupsd to stop; if it still runs after five seconds it is killed, and the last
    // wait reaps it before m_dir, destroyed after m_cupsd, removes the folder it ran in.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(1000);
    }
}

bool CupsSandbox::writeConfig()
{
    // Every folder the two configuration files name must exist before cupsd starts; bin/backend
    // holds the capture backend and bin/daemon the cups-exec helper linked below.
    for (const char* d : {"run", "spool", "cache", "state", "tmp", "log", "out", "bin/backend", "bin/daemon"})
        if (!QDir().mkpath(path(QString::fromLatin1(d))))
            return false;
    // Neither the folder nor the backend may be writable by others, or the scheduler will not run it as root.
    QFile::setPermissions(m_dir.path(), kOwnerOnly);
    const QByteArray dir = QFile::encodeName(m_dir.path());
    // cups-files.conf puts every root, spool, cache, state, temp and log path inside the temporary
    // folder, so the scheduler writes nothing outside it.
    const QByteArray files = "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                             "/cache\nStateDir " + dir + "/state\nTempDir " + dir + "/tmp\nServerBin " + dir +
                             "/bin\nPrintcap " + dir + "/printcap\nAccessLog " + dir +
                             "/log/access_log\nErrorLog " + dir + "/log/error_log\nPageLog " + dir +
                             "/log/page_log\n";
    // The scheduler listens only on a Unix socket inside the folder, with browsing and the web
    // interface off; ErrorPolicy abort-job makes a failing backend abort its job instead of
    // stopping the queue.
    const QByteArray conf = "Listen " + dir +
                            "/run/cups.sock\nBrowsing No\nWebInterface No\nErrorPolicy abort-job\n"
                            "LogLevel warn\n<Location />\n</Location>\n";
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    // The chain stops at the first failing step; cups-exec is linked from the system location
    // because ServerBin points into the sandbox.
    return writeFile(path(QStringLiteral("cups-files.conf")), files, rw) &&
           writeFile(path(QStringLiteral("cupsd.conf")), conf, rw) &&
           writeFile(path(QStringLiteral("bin/backend/capture")), kBackend, kOwnerOnly) &&
           QFile::link(QStringLiteral("/usr/lib/cups/daemon/cups-exec"),
                       path(QStringLiteral("bin/daemon/cups-exec")));
}

bool CupsSandbox::start()
{
    const QString socket = path(QStringLiteral("run/cups.sock"));
    // cupsd's error output goes to the test's own stderr, where its complaints show up in the test
    // log.
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps cupsd in the foreground so this QProcess owns it; -c and -s name the two files
    // written by writeConfig.
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000)) {
        m_why = QStringLiteral("cupsd does not start: ") + m_cupsd.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to ten seconds; a stopped process ends the wait at once with its
    // exit code, and the socket counts as ready only after a connection succeeds, since the file
    // can exist before cupsd accepts on it.
    while (clock.elapsed() < 10000) {
        if (m_cupsd.state() == QProcess::NotRunning) {
            m_why =
                QStringLiteral("cupsd stopped with status %1 (cupsd -t shows why)").arg(m_cupsd.exitCode());
            return false;
        }
        if (QFile::exists(socket)) {
            // From here on cupsServer() and every client call in this process use the sandbox
            // socket; the test connection has a one-second timeout and is closed straight away.
            cupsSetServer(QFile::encodeName(socket).constData());
            if (http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                            HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
                httpClose(http);
                return true;
            }
        }
        QThread::msleep(20);
    }
    m_why = QStringLiteral("cupsd does not answer on its socket");
    return false;
}

bool CupsSandbox::addQueue(const QString& name)
{
    // -E enables the queue and lets it accept jobs; for a queue named A the device URI is capture:
    // followed by the folder's out/A, the path the backend writes to.
    return runTool(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + path(QStringLiteral("out/")) + name});
}

bool CupsSandbox::rejectJobs(const QString& queue)
{
    // Goes through runTool like addQueue, so a failure leaves the tool's output in m_why.
    return runTool(QStringLiteral("cupsreject"), {queue});
}

// Runs one of the CUPS administration tools against this scheduler.
bool CupsSandbox::runTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    // The tools reach this scheduler through CUPS_SERVER; the rest of the environment is inherited
    // unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), path(QStringLiteral("run/cups.sock")));
    process.setProcessEnvironment(env);
    // Merged channels put the tool's error text in readAll, which becomes the failure reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    // A timeout, a crash or a non-zero exit all count as failure, with the tool's name and trimmed
    // output as the reason.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_why = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

QByteArray CupsSandbox::received(const QString& queue, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    const QString file = path(QStringLiteral("out/")) + queue;
    // The backend writes to a .part file and renames it, so once the name exists the content is
    // complete.
    while (!QFile::exists(file) && clock.elapsed() < timeoutMs)
        QThread::msleep(20);
    QFile f(file);
    // After a timeout, or if the file cannot be opened, an empty array comes back, which a caller
    // cannot tell from an empty job.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

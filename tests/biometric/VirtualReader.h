#pragma once

#include <atomic>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// libfprint's storage test driver ("virtual_device_storage"), played by the
// test through the driver's socket. The driver is listed by a context made
// while FP_VIRTUAL_DEVICE_STORAGE names a socket path; the socket appears
// when the device is opened. Each test uses a fresh path.
class VirtualReader {
public:
    VirtualReader() { plugIn(); }
    ~VirtualReader() { qunsetenv("FP_VIRTUAL_DEVICE_STORAGE"); }

    // Sends one command (no trailing newline) and waits, running the event
    // loop that the driver lives on, until the driver has taken it.
    bool send(const QByteArray& command, int timeoutMs = 5000)
    {
        std::atomic<bool> done{false};
        const QByteArray path = m_path.toLocal8Bit();
        std::thread client([&] {
            talk(path, command, timeoutMs);
            done = true;
        });
        const bool taken = QTest::qWaitFor([&] { return done.load(); }, timeoutMs + 1000);
        client.join();
        return taken;
    }
    bool scan(const QString& finger) { return send("SCAN " + finger.toUtf8()); }
    // The prints the driver keeps are lost with its context: a test that
    // starts on an existing data file tells the driver about them again.
    bool insert(const QString& finger) { return send("INSERT " + finger.toUtf8()); }
    // After unplugging no reader is listed until plugIn().
    bool unplug()
    {
        qunsetenv("FP_VIRTUAL_DEVICE_STORAGE");
        return send("UNPLUG");
    }
    void plugIn()
    {
        m_path = m_dir.filePath(QStringLiteral("fp%1.sock").arg(++m_plugs));
        qputenv("FP_VIRTUAL_DEVICE_STORAGE", m_path.toLocal8Bit());
    }

private:
    static void talk(const QByteArray& path, const QByteArray& command, int timeoutMs)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
                if (::write(fd, command.constData(), static_cast<size_t>(command.size())) == command.size()) {
                    char reply[256];
                    while (::read(fd, reply, sizeof(reply)) > 0) {
                    }
                }
                ::close(fd);
                return;
            }
            ::close(fd);
            ::usleep(20000); // the socket appears when the device is opened
        }
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_plugs = 0;
};

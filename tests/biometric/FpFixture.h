#pragma once

#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"
#include "FpBytes.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

// A store on a data file in a fresh folder; the hooks record what the store
// reported, showed and how long it would have waited.
class FpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        FpTrace::setFolder(dir.path());
        store.hooks.onStatus = [this](int status, const QString& message) {
            reported.append({status, message});
        };
        store.hooks.showError = [this](const QString& text) { shown << text; };
        store.hooks.sleep = [this](int ms) { waits << ms; };
    }
    void TearDown() override { FpTrace::setFolder({}); }

    QString path(const QString& name = QStringLiteral("FPRDAT.DAT")) const { return dir.filePath(name); }
    QByteArray bytes() const { return readFile(path()); }
    // The timestamp stored in the record at offset (for records the store stamped "now").
    static double stampAt(const QByteArray& file, qint64 offset)
    {
        double v;
        std::memcpy(&v, file.constData() + offset + 8, 8);
        return v;
    }
    // Writes the file and loads the store on it.
    FpResult loadWith(const QByteArray& content)
    {
        writeFile(path(), content);
        return store.load(path());
    }

    QTemporaryDir dir;
    FpStore store;
    QList<std::pair<int, QString>> reported;
    QStringList shown;
    QList<int> waits;
};

// A version-3 file of the records given.
inline QByteArray v3File(const QList<Rec>& records, qint32 sequence = 0)
{
    QByteArray file = fileHeader("VANTREL3", sequence);
    for (const Rec& r : records)
        file += record(r);
    return file;
}

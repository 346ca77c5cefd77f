#include "FpFixture.h"

#include <QRandomGenerator>

namespace {
using FuzzTest = FpFixture;

// Codes a load may answer with on a damaged file.
bool isLoadStatus(int status)
{
    return status == FpStatus::Success || status == FpStatus::Corrupt || status == FpStatus::Incompatible;
}

// Loads the bytes with a fresh store: never a crash or a hang, always one of
// the load's codes, and a failed load leaves the file as it was.
void expectSafeLoad(const QString& path, const QByteArray& content, const char* what, int round)
{
    writeFile(path, content);
    FpStore store;
    store.hooks.onStatus = [](int, const QString&) {};
    const FpResult r = store.load(path);
    EXPECT_TRUE(isLoadStatus(r.status)) << what << " " << round << ": " << r.status;
    if (!r.ok()) {
        EXPECT_EQ(readFile(path), content) << what << " " << round;
    }
    EXPECT_EQ(store.isLoaded(), r.ok());
}

TEST_F(FuzzTest, RandomFilesOfEverySignature)
{
    QRandomGenerator random(20261213);
    const QList<QByteArray> signatures = {"VANTREL3", "VANTREL2", "VANTREL1", "vantrel3", "VANTRELX", ""};
    for (int round = 0; round < 300; ++round) {
        QByteArray content = signatures.at(round % signatures.size());
        const int extra = int(random.bounded(700));
        for (int i = 0; i < extra; ++i)
            content += char(random.bounded(256));
        expectSafeLoad(path(QStringLiteral("r%1.dat").arg(round)), content, "random", round);
    }
}

TEST_F(FuzzTest, TruncatedAndCorruptedValidFiles)
{
    const QByteArray valid =
        v3File({{{7}, {templ(60, 1)}}, {{8, -1}, {templ(20, 2), QByteArray()}, 45000, 1}}) + freeRecord(48) +
        record({{9}, {templ(33, 3), templ(5, 4)}});
    for (int cut = 0; cut < valid.size(); ++cut)
        expectSafeLoad(path(), valid.left(cut), "truncated", cut);

    QRandomGenerator random(7);
    const QList<int> lengthFields = {12, 12 + 18, 12 + 20, 118, 118 + 20, 190, 190 + 18, 238, 238 + 20};
    for (int round = 0; round < 300; ++round) {
        QByteArray content = valid;
        // Lengths and counts are where a loader goes wrong; hit them most.
        const int at = round % 2 ? lengthFields.at(round % lengthFields.size()) + int(random.bounded(2))
                                 : 12 + int(random.bounded(valid.size() - 12));
        content[at] = char(random.bounded(256));
        expectSafeLoad(path(), content, "corrupted", round);
    }
}
} // namespace

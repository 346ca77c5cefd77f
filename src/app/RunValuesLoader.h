#pragma once

#include <QStringList>

class Dataset;
class TDM;
struct RunValues;

// Reading the values the program holds for the run from the System row and
// the mail list. The System row is the current row of the open dataset.
namespace RunValuesLoader {
bool allowPin(Dataset& system);
bool useDebtors(Dataset& system);
void loadTradingDateAndFingerprintFolder(Dataset& system, RunValues& run);
void loadBusinessNameAndFooter(Dataset& system, RunValues& run);
void loadMailAndPriceSettings(Dataset& system, RunValues& run);

// The fingerprint folder as the data file path is built from: the folder
// with a separator appended when it is not empty.
QString fingerprintFolder(const QString& stored);

// LoadMailArray (data/MailList.h) on the data module's connection.
QStringList LoadMailArray(TDM& dm);
} // namespace RunValuesLoader

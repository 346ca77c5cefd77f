/*
 * Reads the run's settings from the current System row into RunValues. The text and flag helpers
 * make every field optional: a missing field reads as an empty text or as false, and a missing
 * RetailPriceMode reads as 0; TradeDate is read without that check.
 */
#include "app/RunValuesLoader.h"

#include "data/Dataset.h"
#include "data/MailList.h"
#include "data/MailPassword.h"
#include "data/TDM.h"
#include "data/TextUtil.h"
#include "ui/RunValues.h"

namespace {
QString text(Dataset& ds, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return ds.hasField(name) ? ds.field(name).asString() : QString();
}
bool flag(Dataset& ds, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return ds.hasField(name) && ds.field(name).asBool();
}
} // namespace

namespace RunValuesLoader {

bool allowPin(Dataset& system)
{
    return flag(system, "AllowPin");
}

bool useDebtors(Dataset& system)
{
    return flag(system, "UseDebtors");
}

QString fingerprintFolder(const QString& stored)
{
    // "C:/FP" becomes "C:/FP/", while "C:\FP\" and an empty text come back unchanged.
    if (stored.isEmpty() || stored.endsWith(u'/') || stored.endsWith(u'\\'))
        return stored;
    return stored + u'/';
}

void loadTradingDateAndFingerprintFolder(Dataset& system, RunValues& run)
{
    run.tradingDate = system.field(QStringLiteral("TradeDate")).asDate();
    run.fingerprintFolder = fingerprintFolder(text(system, "FPDir"));
}

void loadBusinessNameAndFooter(Dataset& system, RunValues& run)
{
    run.businessName = ComplementText(text(system, "Company"));
    run.docFooter = text(system, "DocFooter");
}

void loadMailAndPriceSettings(Dataset& system, RunValues& run)
{
    run.smtpHost = text(system, "SMTP");
    run.mailUser = text(system, "MailUser");
    run.mailPassword = MailPassword::read(text(system, "MailPW"));
    run.retailPriceMode = system.hasField(QStringLiteral("RetailPriceMode"))
                              ? system.field(QStringLiteral("RetailPriceMode")).asInt()
                              : 0;
    const char* names[4] = {"DpPgNm1", "DpPgNm2", "DpPgNm3", "DpPgNm4"};
    // Each name is cut to 15 characters, so "GROCERIES AND DRINKS" is stored as "GROCERIES AND D".
    for (int i = 0; i < 4; ++i)
        run.departmentPageNames[i] = text(system, names[i]).left(15);
}

QStringList LoadMailArray(TDM& dm)
{
    // The leading :: calls the global LoadMailArray rather than this function of the same name.
    return ::LoadMailArray(dm.DBConnect());
}

} // namespace RunValuesLoader

#pragma once

#include "reports/ReportDef.h"

#include <optional>
#include <QDate>

class Database;
class Notifier;

// Consolidated1Click once the period is chosen: the report of the days of the
// period that have sales, each with that day's GRVs, built in memory (every
// workstation its own days). A period without sales has nothing to print:
// the error, and no report.
std::optional<ReportDef> consolidatedTurnover(Database& db, Notifier& notifier, const QDate& from,
                                              const QDate& to, const QString& businessName);

inline const QString kNoConsolidatedDays = QStringLiteral("No information found for the chosen period");

#pragma once

#include "reports/ReportMail.h"

#include <optional>

class CliOptions;
class Database;
struct CliContext;
struct StreamedReport;

// report NAME --mail: the report as a PDF to the report mail list (or the
// --mail-to addresses), through the preview's mail code and settings.
class ReportMailing {
public:
    static void declareOptions(CliOptions& options);

    // Reads the mail options (before the database is opened). nullopt: go on;
    // otherwise the exit code after saying why they cannot be used.
    std::optional<int> readOptions(CliContext& ctx, const CliOptions& options);
    bool wanted() const { return m_wanted; }

    // The mail settings and recipients as the program reads them, the
    // --mail-to addresses instead of the list. nullopt: ready to send.
    std::optional<int> prepare(CliContext& ctx, Database& db);

    // Writes the PDF to a temporary folder, sends it and removes it.
    int send(CliContext& ctx, const StreamedReport& report, const QString& businessName) const;

private:
    bool m_wanted = false;
    QList<MailRecipient> m_to; // --mail-to
    MailSettings m_settings;
    QList<MailRecipient> m_recipients;
};

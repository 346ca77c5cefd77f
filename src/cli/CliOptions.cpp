#include "cli/CliOptions.h"

#include <algorithm>
#include <QRegularExpression>

CliOptions::CliOptions(QString name, QString arguments, QString summary)
    : m_name(std::move(name)), m_arguments(std::move(arguments)), m_summary(std::move(summary))
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    flag(QStringLiteral("help"), QStringLiteral("print this help"));
}

CliOptions& CliOptions::add(const QString& name, const QString& valueName, const QString& description)
{
    m_options.push_back({name, valueName, description});
    m_parser.addOption(QCommandLineOption(name, description, valueName));
    return *this;
}

CliOptions& CliOptions::flag(const QString& name, const QString& description)
{
    return add(name, {}, description);
}

CliOptions& CliOptions::note(const QString& text)
{
    m_notes << text;
    return *this;
}

bool CliOptions::has(const QString& name) const
{
    return std::any_of(m_options.begin(), m_options.end(), [&](const Option& o) { return o.name == name; });
}

bool CliOptions::parse(const QStringList& args)
{
    m_error.clear();
    // The parser takes the program's name first.
    if (m_parser.parse(QStringList{QStringLiteral("brinvolt-cli")} + args))
        return true;
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty())
        m_error =
            m_name.isEmpty()
                ? QStringLiteral("--%1 is not an option (see --help)").arg(unknown.first())
                : QStringLiteral("--%1 is not an option of %2 (see --help)").arg(unknown.first(), m_name);
    else
        m_error = m_parser.errorText().remove(QRegularExpression(QStringLiteral("\\.$")));
    return false;
}

void CliOptions::printHelp(QTextStream& out) const
{
    out << "usage: brinvolt-cli [--db URL] " << m_name << (m_arguments.isEmpty() ? "" : " ") << m_arguments
        << " [options]\n"
        << m_summary << "\n";
    int width = 0;
    QStringList left;
    for (const Option& o : m_options) {
        left << QStringLiteral("--") + o.name + (o.valueName.isEmpty() ? QString() : u' ' + o.valueName);
        width = std::max(width, int(left.last().size()));
    }
    out << "options:\n";
    for (std::size_t i = 0; i < m_options.size(); ++i)
        out << "  " << left[int(i)].leftJustified(width + 2) << m_options[i].description << "\n";
    for (const QString& n : m_notes)
        out << n << "\n";
    out.flush();
}

#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <vector>

// The options of one command, declared once: parsed the same way by every
// command (`--name value` and `--name=value`; `--help` everywhere) and
// printed as the command's help.
class CliOptions {
public:
    struct Option {
        QString name;      // without the dashes
        QString valueName; // empty for a flag
        QString description;
    };

    // name: the command as typed ("demo", "report invoice-summary"); arguments: what follows it in the
    // usage line besides the options; summary: what it does.
    CliOptions(QString name, QString arguments, QString summary);
    const QString& name() const { return m_name; }

    CliOptions& add(const QString& name, const QString& valueName, const QString& description);
    CliOptions& flag(const QString& name, const QString& description);
    // Lines printed after the options (what the values mean, defaults).
    CliOptions& note(const QString& text);

    // Options after the first positional argument (the command's name) are left for the command.
    void stopAtCommand()
    {
        m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    }
    // False when the arguments cannot be used; error() then says why in one line.
    bool parse(const QStringList& args);
    QString error() const { return m_error; }
    bool helpAsked() const { return m_parser.isSet(QStringLiteral("help")); }

    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    QStringList values(const QString& name) const { return m_parser.values(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }
    bool has(const QString& name) const;

    void printHelp(QTextStream& out) const;

private:
    QString m_name, m_arguments, m_summary;
    std::vector<Option> m_options;
    QStringList m_notes;
    QCommandLineParser m_parser;
    QString m_error;
};

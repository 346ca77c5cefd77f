#pragma once

#include <QString>
#include <stdexcept>

// A database failure. what() carries the server's own message text, so that
// callers can show it to the user unchanged.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
    {
    }
    QString message() const { return m_message; }
    // The statement that failed (without its values), for diagnostics only.
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

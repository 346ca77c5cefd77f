#pragma once

#include <optional>
#include <QString>

enum class Engine { Sqlite, Postgres };

// Where the database lives:
//   sqlite:PATH                                   the embedded default, one file
//   postgresql://[user[:password]@]host[:port]/DB the server shared with the tills
// Without a user name, PostgreSQL logs in as the operating-system user
// (integrated login); without a password, libpq looks in its password file.
struct DbUrl {
    Engine engine = Engine::Sqlite;
    QString path; // sqlite
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // nullopt and a reason when the text is not a database URL we understand.
    static std::optional<DbUrl> parse(const QString& text, QString* error = nullptr);
    QString toString(bool withPassword = false) const;
    // The same server, another database (the maintenance database for creating ours).
    DbUrl withDatabase(const QString& name) const;
    // A short description for messages: the file or host/database, never the password.
    QString display() const;
};

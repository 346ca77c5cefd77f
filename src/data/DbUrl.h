#pragma once

#include <optional>
#include <QString>

enum class Engine { Sqlite, Postgres };

// How a connection behaves, as the program that opens it decides; never part
// of the URL's text. The defaults are the desktop program's.
struct ConnectOptions {
    // Nothing is written and nothing created: a SQLite file is opened
    // read-only (also on a read-only share), a PostgreSQL session starts every
    // transaction read-only.
    bool readOnly = false;
    // PostgreSQL: a statement running longer is cancelled by the server; 0 waits.
    int statementTimeoutSecs = 0;
    // PostgreSQL: seconds of silence on the connection before TCP probes the
    // server, 3 probes 10 s apart; 0 keeps the system's (hours).
    int keepaliveIdleSecs = 0;
};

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
    ConnectOptions options;

    // nullopt and a reason when the text is not a database URL we understand.
    static std::optional<DbUrl> parse(const QString& text, QString* error = nullptr);
    QString toString(bool withPassword = false) const;
    // The same server, another database (the maintenance database for creating ours).
    DbUrl withDatabase(const QString& name) const;
    // A short description for messages: the file or host/database, never the password.
    QString display() const;
    // The text with the password of every URL in it ("scheme://user:password@...")
    // replaced by ***, for messages that echo what was given.
    static QString redacted(const QString& text);
};

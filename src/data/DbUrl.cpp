#include "data/DbUrl.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {
// One URL with its password (from the first ':' of the user part to the last
// '@') replaced. A password may hold '@' or '/' when it was typed unencoded;
// more is hidden then rather than less.
QString redactOne(QString url)
{
    const qsizetype start = url.indexOf(u"://");
    if (start < 0)
        return url;
    const qsizetype firstAt = url.indexOf(u'@', start + 3);
    const qsizetype colon = url.indexOf(u':', start + 3);
    if (firstAt < 0 || colon < 0 || colon > firstAt)
        return url;
    const qsizetype lastAt = url.lastIndexOf(u'@');
    return url.replace(colon + 1, lastAt - colon - 1, QStringLiteral("***"));
}

// QUrl's reason without the rest of its text, which repeats the whole URL.
QString urlProblem(const QUrl& url)
{
    const QString why = url.errorString();
    const qsizetype source = why.indexOf(u"; source was");
    return source < 0 ? QStringLiteral("not a valid URL") : why.left(source);
}
} // namespace

std::optional<DbUrl> DbUrl::parse(const QString& text, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<DbUrl> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.startsWith(u"sqlite:", Qt::CaseInsensitive)) {
        QString path = t.mid(7);
        if (path.startsWith(u"//"))
            path = path.mid(2);
        if (path.isEmpty())
            return fail(QStringLiteral("the sqlite URL names no file"));
        DbUrl u;
        u.engine = Engine::Sqlite;
        u.path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        return u;
    }
    if (t.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
        t.startsWith(u"postgres://", Qt::CaseInsensitive)) {
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid())
            return fail(QStringLiteral("not a valid URL (%1): %2").arg(urlProblem(url), redactOne(t)));
        DbUrl u;
        u.engine = Engine::Postgres;
        u.host = url.host();
        u.port = url.port(5432);
        u.user = url.userName(QUrl::FullyDecoded);
        u.password = url.password(QUrl::FullyDecoded);
        u.database = url.path(QUrl::FullyDecoded).mid(1);
        if (u.host.isEmpty())
            return fail(QStringLiteral("the postgresql URL names no host"));
        if (u.database.isEmpty() || u.database.contains(u'/'))
            return fail(QStringLiteral("the postgresql URL names no database (…/Dravik)"));
        return u;
    }
    return fail(QStringLiteral(
        "unknown kind of database URL (use sqlite:PATH or postgresql://user@host:port/Dravik)"));
}

QString DbUrl::toString(bool withPassword) const
{
    if (engine == Engine::Sqlite)
        return QStringLiteral("sqlite:") + path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    url.setPort(port);
    if (!user.isEmpty())
        url.setUserName(user, QUrl::DecodedMode);
    if (withPassword && !password.isEmpty())
        url.setPassword(password, QUrl::DecodedMode);
    url.setPath(u'/' + database, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

DbUrl DbUrl::withDatabase(const QString& name) const
{
    DbUrl u = *this;
    u.database = name;
    return u;
}

QString DbUrl::display() const
{
    if (engine == Engine::Sqlite)
        return path;
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

QString DbUrl::redacted(const QString& text)
{
    static const QRegularExpression url(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S+"));
    QString out;
    qsizetype done = 0;
    for (auto it = url.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(done, m.capturedStart() - done) + redactOne(m.captured());
        done = m.capturedEnd();
    }
    return out + text.mid(done);
}

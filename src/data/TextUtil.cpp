/*
 * Holds two text helpers: a reversible complement of Latin-1 characters, and a rough test of
 * e-mail addresses that checks forbidden characters, a single '@' inside the text, and a dot
 * inside the domain.
 */
#include "data/TextUtil.h"

QString ComplementText(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() <= 0xFF)
            c = QChar(char16_t(0xFF - c.unicode()));
    return out;
}

bool InvalidEmail(const QString& address)
{
    if (address.trimmed().isEmpty())
        return true;
    const QString lower = address.toLower();
    for (const QString& bad :
         {QStringLiteral(" "), QStringLiteral("ä"), QStringLiteral("ö"), QStringLiteral("ü"),
          QStringLiteral("ß"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("),
          QStringLiteral(")"), QStringLiteral(":")})
        if (lower.contains(bad))
            return true;
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return true;
    const QString domain = address.mid(at + 1);
    if (domain.contains(u'@') || domain.size() < 2)
        return true;
    const qsizetype dot = domain.indexOf(u'.');
    return dot <= 0 || dot == domain.size() - 1;
}

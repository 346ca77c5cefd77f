#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>

// A statement with its bound values, as the search lists build them; kept so
// that the statement a list ran can be shown and checked.
struct Statement {
    QString sql;
    Params params;
};

namespace kit {

// The shortest search text that narrows a list; shorter texts list everything.
constexpr int kMinSearchChars = 3;

// True when the search text is long enough to add a search condition.
inline bool searchApplies(const QString& text, int minChars = kMinSearchChars)
{
    return text.size() >= minChars;
}

// "((A like :param) OR (B like :param))": each field matched against one bound
// pattern, with the engine's case-insensitive match. `joiner` is the word
// between the terms ("OR" or "or", as the list's statement spells it).
QString likeAny(const Dialect& dialect, const QStringList& fields, const QString& param,
                const QString& joiner = QStringLiteral("OR"));

// The pattern bound for a search text: the text between "%" signs.
inline QString likePattern(const QString& text)
{
    return u'%' + text + u'%';
}

} // namespace kit

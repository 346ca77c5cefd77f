/*
 * Builds one match term per field with the dialect's operator and joins them; an empty field list
 * yields "()".
 */
#include "ui/kit/LikeSearch.h"

namespace kit {

QString likeAny(const Dialect& dialect, const QStringList& fields, const QString& param,
                const QString& joiner)
{
    QStringList terms;
    for (const QString& f : fields)
        terms << QStringLiteral("(%1 %2 :%3)").arg(f, dialect.like(), param);
    return u'(' + terms.join(u' ' + joiner + u' ') + u')';
}

} // namespace kit

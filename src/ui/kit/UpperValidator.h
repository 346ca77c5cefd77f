#pragma once

#include <QRegularExpression>
#include <QValidator>

namespace kit {

// Forces typed text to upper case and, when a pattern is given, refuses
// characters outside it (the key press then does nothing).
class UpperValidator : public QValidator {
    Q_OBJECT
public:
    explicit UpperValidator(QObject* parent = nullptr) : QValidator(parent) {}
    UpperValidator(const QString& allowedPattern, QObject* parent)
        : QValidator(parent), m_allowed(QRegularExpression::anchoredPattern(allowedPattern))
    {
    }
    State validate(QString& input, int& pos) const override
    {
        Q_UNUSED(pos);
        input = input.toUpper();
        if (m_allowed.pattern().isEmpty() || m_allowed.match(input).hasMatch())
            return Acceptable;
        return Invalid;
    }

private:
    QRegularExpression m_allowed;
};

} // namespace kit

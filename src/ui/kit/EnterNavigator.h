#pragma once

#include <QObject>

class QWidget;

namespace kit {

// Enter moves the focus to the next field and Shift+Enter to the previous
// one; the Enter key itself is swallowed. Installed on the fields of a form.
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs one navigator (owned by `form`) on every field below `form`.
    static EnterNavigator* install(QWidget* form);
    void add(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kit

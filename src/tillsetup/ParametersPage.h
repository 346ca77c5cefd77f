#pragma once

#include "tillsetup/SystemParameters.h"
#include "ui/Page.h"

#include <functional>
#include <initializer_list>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QLayout;
class QPlainTextEdit;
class QTabWidget;
namespace kit {
class FieldBinder;
}

// The "Parameters" page: the System row on five tabs, the reason lists and
// the report mail recipients. The rules are in SystemParameters.
class ParametersPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Parameters");

    ParametersPage(PageContext& ctx, QWidget* parent = nullptr);

    void enter() override;
    void leave() override;

    SystemParameters& logic() { return m_params; }
    QTabWidget* tabs() const { return m_tabs; }

Q_SIGNALS:
    // Save wrote the System row with this logo (empty: none): the main
    // window shows it at once.
    void logoSaved(const QByteArray& logo);

private:
    QWidget* buildSystemTab();
    QWidget* buildTopAndStatic();
    QWidget* buildPosOptions();
    QWidget* buildRoutingAndModules();
    QWidget* buildOrdersAndClocking();
    QWidget* buildPaymentsAndDisabled();
    QWidget* buildListsTab();
    QWidget* buildFootersTab();
    QWidget* buildCompanyTab();
    QWidget* buildMailTab();

    QWidget* check(const QString& caption, const QString& column);
    QLineEdit* text(const QString& column, int maxLength);
    QLineEdit* number(const QString& column, int lowest, int highest);
    void addChecks(QFormLayout* form, std::initializer_list<std::pair<const char*, const char*>> boxes);
    QWidget* choices(const QString& column, const QStringList& values);
    QWidget* radios(const QString& column, const QStringList& captions);
    QLayout* folderRow(const QString& column, const QString& dialogCaption);
    QPlainTextEdit* lines(const QString& column, int maxLines);
    void applyEnabling();
    void showLogo();
    void loadImage();
    void chooseFolder(const QString& column, const QString& caption);
    void saveClicked();
    void exitClicked();

    PageContext& m_ctx;
    SystemParameters m_params;
    kit::FieldBinder* m_binder;
    QTabWidget* m_tabs = nullptr;
    QGroupBox* m_orders = nullptr;
    QGroupBox* m_clocking = nullptr;
    QWidget* m_labelDest = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_company = nullptr;
    // Loads of the controls the binder does not cover (radios, text areas).
    QList<std::function<void()>> m_loads;
};

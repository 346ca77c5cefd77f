/*
 * Builds the System Parameters page: five tabs of editors over the parameters row and its lists,
 * with Save and Exit. Most editors are bound to a column by name through the FieldBinder. Radio
 * groups, multi-line texts and the mail password are not bound; they write their edits into the
 * row themselves and register a loader in m_loads. enter opens the parameters, fills the bound
 * editors, then runs the loaders, then re-applies enabling and the logo; leave closes the
 * parameters. Editors carry their column as object name, which is how the printer combo is found
 * in enter.
 */
#include "tillsetup/ParametersPage.h"

#include "data/DbError.h"
#include "data/TDM.h"
#include "tillsetup/ButtonRow.h"
#include "tillsetup/SelectFolder.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/FieldBinder.h"
#include "ui/kit/PageParts.h"
#include "ui/RunValues.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Inclusive at both ends: numbers(1, 5) gives "1" to "5", and from greater than to gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}
// The box owns its QFormLayout; form() depends on this.
QGroupBox* group(const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    new QFormLayout(box);
    return box;
}
QFormLayout* form(QGroupBox* box)
{
    // Precondition: box was made by group(), so its layout is a QFormLayout.
    return static_cast<QFormLayout*>(box->layout());
}
// The disabled groups' caption turns grey.
void setGroupEnabled(QGroupBox* box, bool enabled)
{
    // Disabling already greys the children; the style sheet greys the caption as well, and
    // enabling clears the sheet again.
    box->setEnabled(enabled);
    box->setStyleSheet(enabled ? QString() : QStringLiteral("QGroupBox { color: #8B8B8B; }"));
}
} // namespace

ParametersPage::ParametersPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_params(ctx.dm, ctx.notifier, ctx.run),
      m_binder(new kit::FieldBinder(&m_params.system(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("System Parameters"),
                                       QStringLiteral("Maintain system parameters and configuration"), this));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildSystemTab(), QStringLiteral("System Parameters"));
    m_tabs->addTab(buildListsTab(), QStringLiteral("Static Lists"));
    m_tabs->addTab(buildFootersTab(), QStringLiteral("Document Footers"));
    m_tabs->addTab(buildCompanyTab(), QStringLiteral("Company Info"));
    m_tabs->addTab(buildMailTab(), QStringLiteral("E-Mail Send Setup"));
    layout->addWidget(m_tabs, 1);
    // buttons[0] is Save and buttons[1] is Exit, in the order of the captions.
    const auto buttons = addButtonRow(layout, this, {QStringLiteral("Save"), QStringLiteral("Exit")});
    connect(buttons[0], &QPushButton::clicked, this, &ParametersPage::saveClicked);
    connect(buttons[1], &QPushButton::clicked, this, &ParametersPage::exitClicked);
}

QWidget* ParametersPage::check(const QString& caption, const QString& column)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(column);
    m_binder->bind(box, column);
    return box;
}

QLineEdit* ParametersPage::text(const QString& column, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    edit->setMaxLength(maxLength);
    m_binder->bind(edit, column);
    return edit;
}

// A whole number the editor keeps within its range.
QLineEdit* ParametersPage::number(const QString& column, int lowest, int highest)
{
    // The length limit is the number of digits in highest: 99 allows 2 characters, and 120 or 255
    // allow 3. A minus sign for a negative lowest is not counted.
    QLineEdit* edit = text(column, int(QString::number(highest).size()));
    edit->setValidator(new QIntValidator(lowest, highest, edit));
    return edit;
}

void ParametersPage::addChecks(QFormLayout* form,
                               std::initializer_list<std::pair<const char*, const char*>> boxes)
{
    for (const auto& [caption, column] : boxes)
        form->addRow(check(QString::fromLatin1(caption), QString::fromLatin1(column)));
}

QWidget* ParametersPage::choices(const QString& column, const QStringList& values)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(column);
    combo->addItems(values);
    m_binder->bind(combo, column);
    return combo;
}

// A column holding the index of the radio button chosen.
QWidget* ParametersPage::radios(const QString& column, const QStringList& captions)
{
    // Each button's id is its index in captions, so the column holds 0 for the first caption, 1
    // for the second, and so on.
    auto* box = new QWidget(this);
    box->setObjectName(column);
    auto* row = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        buttons->addButton(b, i);
        row->addWidget(b);
    }
    // idClicked follows clicks only, not setChecked, so the loader below never writes back.
    // Outside editing a click changes the buttons but not the row.
    connect(buttons, &QButtonGroup::idClicked, this, [this, column](int id) {
        if (m_params.system().isEditing())
            m_params.system().setValue(column, id);
    });
    // A stored value with no button of that id leaves the current choice as it is.
    m_loads << [this, buttons, column] {
        if (QAbstractButton* b = buttons->button(m_params.system().field(column).asInt()))
            b->setChecked(true);
    };
    return box;
}

// A read-only folder chosen with the button beside it.
QLayout* ParametersPage::folderRow(const QString& column, const QString& dialogCaption)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    // The path changes only through chooseFolder, which reloads the binder to show it.
    edit->setReadOnly(true);
    m_binder->bind(edit, column);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    connect(choose, &QPushButton::clicked, this,
            [this, column, dialogCaption] { chooseFolder(column, dialogCaption); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(choose);
    return row;
}

QPlainTextEdit* ParametersPage::lines(const QString& column, int maxLines)
{
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(column);
    // limitLines cuts the text to maxLines. Writing it back would raise textChanged again, so
    // signals are blocked and the cursor is put at the end for further typing. The kept text
    // reaches the row only while it is being edited.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, column, maxLines] {
        const QString kept = SystemParameters::limitLines(edit->toPlainText(), maxLines);
        if (kept != edit->toPlainText()) {
            const QSignalBlocker block(edit);
            edit->setPlainText(kept);
            edit->moveCursor(QTextCursor::End);
        }
        if (m_params.system().isEditing())
            m_params.system().setValue(column, kept);
    });
    m_loads << [this, edit, column] {
        // Blocked so that loading the stored text does not run the handler above and write it
        // back.
        const QSignalBlocker block(edit);
        edit->setPlainText(m_params.system().field(column).asString());
    };
    return edit;
}

QWidget* ParametersPage::buildSystemTab()
{
    auto* inner = new QWidget(this);
    auto* grid = new QGridLayout(inner);
    grid->addWidget(buildTopAndStatic(), 0, 0);
    // POS Options spans both rows of the middle column. The scroll area lets the tab scroll when
    // the page is smaller than the grid.
    grid->addWidget(buildPosOptions(), 0, 1, 2, 1);
    grid->addWidget(buildRoutingAndModules(), 1, 0);
    grid->addWidget(buildOrdersAndClocking(), 0, 2);
    grid->addWidget(buildPaymentsAndDisabled(), 1, 2);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    return scroll;
}

QWidget* ParametersPage::buildTopAndStatic()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Backup Path"),
                folderRow(QStringLiteral("BackupFolder"), QStringLiteral("Select the DB Backup directory")));
    top->addRow(check(QStringLiteral("Remind user to backup on system close"), QStringLiteral("ConfDBback")));
    // Only printers installed on this machine are listed; enter adds a stored one that is missing.
    top->addRow(QStringLiteral("Label Printer"),
                choices(QStringLiteral("BCPrinter"), QPrinterInfo::availablePrinterNames()));
    // btnFpDirClick: starts from the backup path shown on the page.
    top->addRow(QStringLiteral("Biometric file path"),
                folderRow(QStringLiteral("FPDir"), QStringLiteral("Select the Biometric directory")));
    layout->addLayout(top);

    QGroupBox* statics = group(QStringLiteral("Static Parameters"), this);
    form(statics)->addRow(QStringLiteral("Float"), text(QStringLiteral("Float"), 12));
    form(statics)->addRow(QStringLiteral("VAT Rate"), text(QStringLiteral("VatRate"), 6));
    form(statics)->addRow(QStringLiteral("Royalty %"), text(QStringLiteral("Royalty"), 6));
    layout->addWidget(statics);
    QGroupBox* cp = group(QStringLiteral("Stock CP Update Mode"), this);
    // CPMode stores 0 for Do not Update, 1 for Overwrite and 2 for Average.
    form(cp)->addRow(
        radios(QStringLiteral("CPMode"), {QStringLiteral(" Do not Update"), QStringLiteral(" Overwrite"),
                                          QStringLiteral(" Average current and new price")}));
    layout->addWidget(cp);
    QGroupBox* weight = group(QStringLiteral("Weight Embedded Barcode"), this);
    // cols and captions are parallel lists; each value is kept within 0 to 99, so each editor
    // takes two characters.
    const QStringList cols = {"PeBcCdS", "PeBcCdNum", "PeBcQtS", "PeBcQtNum"};
    const QStringList captions = {"Item Code Start at", "Item Code #Chars", "Quantity Start at",
                                  "Quantity #Chars"};
    for (int i = 0; i < cols.size(); ++i)
        form(weight)->addRow(captions[i], number(cols[i], 0, 99));
    layout->addWidget(weight);
    layout->addStretch();
    return column;
}

QWidget* ParametersPage::buildPosOptions()
{
    QGroupBox* pos = group(QStringLiteral("POS Options"), this);
    QFormLayout* f = form(pos);
    f->addRow(check(QStringLiteral("Print Group Items"), QStringLiteral("PrintGrpItems")));
    f->addRow(QStringLiteral("till slips to print"), choices(QStringLiteral("NoOfSlips"), numbers(1, 5)));
    addChecks(f, {{"Print kitchen instructions on bill", "PrintMods"},
                  {"Print logo on bills", "PrintLogo"},
                  {"Return to Categories after ringup", "DeptReturn"},
                  {"Accept Coinge tender as entered", "CoinEnter"},
                  {"Remain on Item ringup after order", "StayOrder"},
                  {"Block POS on Trading Date errors", "StopSDate"}});
    // 5 to 120 seconds, three characters at most.
    f->addRow(QStringLiteral("seconds for POS idle timeout"), number(QStringLiteral("PosIdle"), 5, 120));
    f->addRow(check(QStringLiteral("Open table after creation"), QStringLiteral("OpenNewTbl")));
    f->addRow(QStringLiteral("lines to feed at end of slip"),
              choices(QStringLiteral("SlipFeed"), numbers(0, 10)));
    addChecks(f, {{"Cycle item modifiers", "CycleMods"},
                  {"Summarise items on order", "Summarise"},
                  {"Table amount goes to table closer", "TblCloseCash"},
                  {"Allow PIN access to the POS/BO", "AllowPin"},
                  {"Lock out the POS Desktop", "LockWin"},
                  {"Do not print Company name on bills", "PrtCompNm"},
                  {"Use Key Code logo index", "PrtKeyCode"}});
    // Each key code is 0 to 255, three characters at most.
    f->addRow(QStringLiteral("Key Code1"), number(QStringLiteral("KeyCode1"), 0, 255));
    f->addRow(QStringLiteral("Key Code2"), number(QStringLiteral("KeyCode2"), 0, 255));
    return pos;
}

QWidget* ParametersPage::buildRoutingAndModules()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    QGroupBox* routing = group(QStringLiteral("Printer Routing Names"), this);
    // Columns Printer1 to Printer6, each at most 10 characters.
    for (int i = 1; i <= 6; ++i)
        form(routing)->addRow(QStringLiteral("Printer %1").arg(i),
                              text(QStringLiteral("Printer%1").arg(i), 10));
    layout->addWidget(routing);
    QGroupBox* modules = group(QStringLiteral("Module Activation"), this);
    form(modules)->addRow(check(QStringLiteral("Debtors"), QStringLiteral("UseDebtors")));
    QWidget* clocking = check(QStringLiteral("Clocking"), QStringLiteral("ClockSys"));
    QWidget* ordering = check(QStringLiteral("Ordering"), QStringLiteral("UseOrders"));
    ordering->hide(); // the ordering module is not offered
    form(modules)->addRow(clocking);
    form(modules)->addRow(ordering);
    // applyEnabling asks m_params rather than these boxes. The ordering box is hidden but still
    // bound and still wired.
    for (QWidget* box : {clocking, ordering})
        connect(static_cast<QCheckBox*>(box), &QCheckBox::toggled, this, [this] { applyEnabling(); });
    layout->addWidget(modules);
    layout->addStretch();
    return column;
}

QWidget* ParametersPage::buildOrdersAndClocking()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    // Kept in m_orders so applyEnabling can enable or disable the whole group.
    m_orders = group(QStringLiteral("Order System"), this);
    QFormLayout* f = form(m_orders);
    f->addRow(check(QStringLiteral("Show line item prices on Orders"), QStringLiteral("ShowOrderPrice")));
    f->addRow(QStringLiteral("Order is overdue over (mins)"), number(QStringLiteral("OrdODMins"), 0, 99));
    f->addRow(QStringLiteral("Check overdue orders every (mins)"),
              number(QStringLiteral("OrdChkMins"), 0, 99));
    QWidget* labels = check(QStringLiteral("Print labels for Order items"), QStringLiteral("PrintOrdLbls"));
    // Toggling label printing re-evaluates whether the label destination can be chosen.
    connect(static_cast<QCheckBox*>(labels), &QCheckBox::toggled, this, [this] { applyEnabling(); });
    f->addRow(labels);
    // m_labelDest is enabled on its own, apart from its group, by applyEnabling.
    m_labelDest = radios(QStringLiteral("OrdLblDest"),
                         {QStringLiteral("Slip printer"), QStringLiteral("Label printer")});
    f->addRow(m_labelDest);
    f->addRow(check(QStringLiteral("Print a Order tag"), QStringLiteral("OrderTag")));
    m_orders->hide(); // shown only with the ordering module
    layout->addWidget(m_orders);
    m_clocking = group(QStringLiteral("Clocking Options"), this);
    addChecks(form(m_clocking), {{"Allow waiter to work without Clock In", "ClkAllowWtr"},
                                 {"Clock out waiter on cashup", "ClkWtrOut"},
                                 {"Set Clock-out to Clock-In time on Day End", "ClkOutAll"}});
    layout->addWidget(m_clocking);
    layout->addStretch();
    return column;
}

QWidget* ParametersPage::buildPaymentsAndDisabled()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    QGroupBox* payments = group(QStringLiteral("Payment Types"), this);
    form(payments)->addRow(QStringLiteral("Payment Type 3"), text(QStringLiteral("PType3"), 10));
    form(payments)->addRow(QStringLiteral("Payment Type 4"), text(QStringLiteral("PType4"), 10));
    layout->addWidget(payments);
    QGroupBox* fee = group(QStringLiteral("Auto Tips / Service Fee"), this);
    form(fee)->addRow(check(QStringLiteral("Activate auto tips/service fee"), QStringLiteral("ServeFee")));
    form(fee)->addRow(QStringLiteral("Service Fee %"), text(QStringLiteral("ServeFeePerc"), 6));
    layout->addWidget(fee);
    // Shown as they are on the tills' set-up screen; they have no function.
    QGroupBox* codes = group(QStringLiteral("Auto Code generation"), this);
    // These boxes are parented to the group and not bound to any column.
    for (const char* caption : {"Stock Code", "Debtor Acc No", "Creditor Acc No", "Invoice No", "Receipt No",
                                "Order No", "C/Note No"})
        form(codes)->addRow(new QCheckBox(QString::fromLatin1(caption), codes),
                            new QLabel(QStringLiteral("Start"), codes));
    setGroupEnabled(codes, false);
    layout->addWidget(codes);
    QGroupBox* dayEnd = group(QStringLiteral("Day End Report Options"), this);
    form(dayEnd)->addRow(new QCheckBox(QStringLiteral("Item Sales summary"), dayEnd));
    form(dayEnd)->addRow(new QCheckBox(QStringLiteral("Department Sales summary"), dayEnd));
    setGroupEnabled(dayEnd, false);
    layout->addWidget(dayEnd);
    layout->addStretch();
    return column;
}

QWidget* ParametersPage::buildListsTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QHBoxLayout(tab);
    // lists and columns are parallel and the loop runs over both pairs: petty reasons edit PDesc,
    // order reasons edit ODesc.
    const std::pair<const char*, Dataset*> lists[] = {
        {"Petty Cash/Cash Removal Reason Description", &m_params.pettyReasons()},
        {"Order Cancellation/Void Reason", &m_params.orderReasons()}};
    const char* columns[] = {"PDesc", "ODesc"};
    for (int i = 0; i < 2; ++i) {
        QGroupBox* box = group(QString::fromLatin1(lists[i].first), tab);
        auto* grid = new kit::DataGrid(box);
        grid->setObjectName(QString::fromLatin1(columns[i]));
        // Each grid shows one column, the list's description, captioned Description.
        grid->setDataset(lists[i].second, {{QString::fromLatin1(columns[i]), QStringLiteral("Description")}});
        form(box)->addRow(grid);
        layout->addWidget(box);
    }
    return tab;
}

QWidget* ParametersPage::buildFootersTab()
{
    auto* tab = new QWidget(this);
    auto* f = new QFormLayout(tab);
    f->addRow(QStringLiteral("Footer Message"),
              lines(QStringLiteral("DocFooter"), SystemParameters::kFooterLines));
    f->addRow(QStringLiteral("Extended Message or Terms && Conditions"),
              lines(QStringLiteral("DocMessage"), SystemParameters::kMessageLines));
    return tab;
}

QWidget* ParametersPage::buildCompanyTab()
{
    auto* tab = new QWidget(this);
    auto* f = new QFormLayout(tab);
    m_company = new QLabel(tab);
    m_company->setObjectName(QStringLiteral("Company"));
    f->addRow(QStringLiteral("Name"), m_company);
    // CompLine1 to CompLine3, each at most 40 characters; only the first row has a caption.
    for (int i = 1; i <= 3; ++i)
        f->addRow(i == 1 ? QStringLiteral("Details") : QString(),
                  text(QStringLiteral("CompLine%1").arg(i), 40));
    m_logo = new QLabel(tab);
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setFixedSize(240, 160);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::Box);
    f->addRow(QStringLiteral("Logo"), m_logo);
    auto* row = new QHBoxLayout;
    QPushButton* load = kit::touchButton(QStringLiteral("Load Image"), tab);
    QPushButton* clear = kit::touchButton(QStringLiteral("Clear Image"), tab);
    row->addWidget(load);
    row->addWidget(clear);
    f->addRow(row);
    connect(load, &QPushButton::clicked, this, &ParametersPage::loadImage);
    connect(clear, &QPushButton::clicked, this, [this] {
        // An empty logo makes showLogo show "No Image".
        m_params.setLogo({});
        showLogo();
    });
    return tab;
}

QWidget* ParametersPage::buildMailTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    QGroupBox* server = group(QStringLiteral("Outgoing Server/Authentication"), tab);
    form(server)->addRow(QStringLiteral("SMTP Host"), text(QStringLiteral("SMTP"), 40));
    form(server)->addRow(QStringLiteral("User Name"), text(QStringLiteral("MailUser"), 40));
    // Not a column of the shared row: the password is kept on this workstation.
    auto* password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("MailPW"));
    password->setMaxLength(40);
    password->setEchoMode(QLineEdit::Password);
    // textEdited follows typing only, so the loader's setText does not write the password back.
    connect(password, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_params.setMailPassword(t); });
    m_loads << [this, password] { password->setText(m_params.mailPassword()); };
    form(server)->addRow(QStringLiteral("Password"), password);
    layout->addWidget(server);
    QGroupBox* recipients = group(QStringLiteral("Recipients"), tab);
    auto* grid = new kit::DataGrid(recipients);
    grid->setObjectName(QStringLiteral("Recipients"));
    grid->setDataset(&m_params.recipients(),
                     {{QStringLiteral("MailName"), QStringLiteral("Recipient Name")},
                      {QStringLiteral("MailAddy"), QStringLiteral("E-mail Address")}});
    // Sets the width of the first column, the recipient's name.
    grid->setColumnWidths({240});
    form(recipients)->addRow(grid);
    auto* row = new QHBoxLayout;
    QPushButton* add = kit::touchButton(QStringLiteral("Add"), recipients);
    QPushButton* del = kit::touchButton(QStringLiteral("Delete"), recipients);
    row->addWidget(add);
    row->addWidget(del);
    form(recipients)->addRow(row);
    connect(add, &QPushButton::clicked, this, [this, grid] {
        // A grid edit in progress is committed first so it is not lost when the new row is added.
        grid->commitEdit();
        m_params.addRecipient();
    });
    connect(del, &QPushButton::clicked, this, [this] { m_params.deleteRecipient(); });
    layout->addWidget(recipients, 1);
    return tab;
}

void ParametersPage::enter()
{
    // The parameters must be open before the loaders or the printer check below read the row.
    m_params.open();
    m_tabs->setCurrentIndex(SystemParameters::kSystemTab);
    // A label printer not installed here stays chosen.
    auto* printers = findChild<QComboBox*>(QStringLiteral("BCPrinter"));
    const QString printer = m_params.system().field(QStringLiteral("BCPrinter")).asString();
    // Done before the binder loads, so the stored name is in the list when the binder sets the
    // combo.
    if (!printer.isEmpty() && printers->findText(printer) < 0)
        printers->addItem(printer);
    m_binder->load();
    // Run after the binder, once the row is loaded, to fill the editors the binder does not
    // handle.
    for (const auto& load : std::as_const(m_loads))
        load();
    m_company->setText(m_ctx.run.businessName);
    // Run last because the enabling depends on the values just loaded.
    applyEnabling();
    showLogo();
}

void ParametersPage::leave()
{
    m_params.close();
}

void ParametersPage::applyEnabling()
{
    setGroupEnabled(m_clocking, m_params.clockingOptionsEnabled());
    setGroupEnabled(m_orders, m_params.orderSystemEnabled());
    m_labelDest->setEnabled(m_params.labelDestinationEnabled());
}

void ParametersPage::showLogo()
{
    QPixmap picture;
    // An empty logo skips decoding, and bytes that cannot be decoded fall through to "No Image" as
    // well.
    if (!m_params.logo().isEmpty() && picture.loadFromData(m_params.logo())) {
        // Scaled to fit the 240 by 160 frame with its aspect kept.
        m_logo->setPixmap(picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // The pixmap is cleared so that the text can show.
    m_logo->setPixmap({});
    m_logo->setText(QStringLiteral("No Image"));
}

// The bitmap the tills print, and the PNG and JPEG files owners have today;
// the file's bytes are stored as loaded.
void ParametersPage::loadImage()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Image"), {},
                                     QStringLiteral("Bitmaps (*.bmp);;Images (*.bmp *.png *.jpg *.jpeg)"));
    // A cancelled dialog or a file that cannot be opened leaves the logo unchanged.
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    m_params.setLogo(in.readAll());
    showLogo();
}

void ParametersPage::chooseFolder(const QString& column, const QString& caption)
{
    // Both folder buttons start from the backup path shown on the page.
    QString folder = m_params.system().field(QStringLiteral("BackupFolder")).asString();
    // folder goes in as the backup path and comes back as the chosen one.
    if (!SelectFolder(m_ctx.notifier, caption, folder, false, this))
        return; // cancelled: the path stays as it was
    // The choice goes to the button's own column, BackupFolder or FPDir, and the binder reload
    // shows it in the read-only edit.
    m_params.system().setValue(column, folder);
    m_binder->load();
}

void ParametersPage::saveClicked()
{
    const kit::Check refusal = m_params.save();
    Q_EMIT logoSaved(m_params.logo()); // the row is written, even when a refusal follows
    if (refusal) {
        // A refusal with an empty message shows nothing but still keeps the page open.
        // focusRefusal gets m_tabs as well as the page.
        if (!refusal->message.isEmpty()) {
            kit::showRefusal(m_ctx.notifier, *refusal);
            kit::focusRefusal(*refusal, this, m_tabs);
        }
        return;
    }
    // The page is left only when save returned no refusal.
    Q_EMIT exitRequested();
}

void ParametersPage::exitClicked()
{
    // Leaves without calling save.
    Q_EMIT exitRequested();
}

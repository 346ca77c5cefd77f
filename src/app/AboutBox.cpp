/*
 * Builds the About dialog: a drawn product mark, the product name and line, and two labels that
 * start as placeholders until load replaces them from the System row. showAboutBox keeps a single
 * box in a static QPointer, reloads it on each call and runs it modally. A mouse release on the
 * picture or on either installer label reaches the event filter, which accepts and closes the
 * dialog.
 */
#include "app/AboutBox.h"

#include "app/BrandPictures.h"
#include "data/TDM.h"
#include "data/TextUtil.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About Brinvolt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(10);
    m_picture = new QLabel(this);
    m_picture->setPixmap(QPixmap::fromImage(BrandPictures::productMark(96)));
    m_picture->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(QStringLiteral("Brinvolt POS"), this);
    product->setObjectName(QStringLiteral("aboutProduct"));
    product->setAlignment(Qt::AlignCenter);
    QFont f = product->font();
    // The name is set 1.6 times the default point size, in bold.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    product->setFont(f);
    auto* line = new QLabel(tr("Back office of the point of sale system"), this);
    line->setAlignment(Qt::AlignCenter);
    m_name = new QLabel(tr("Your installer"), this);
    // These object names match the System columns that load reads into the labels.
    m_name->setObjectName(QStringLiteral("VARName"));
    m_contact = new QLabel(tr("Installer contact details"), this);
    m_contact->setObjectName(QStringLiteral("VARContact"));
    for (QLabel* l : {m_name, m_contact})
        l->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    layout->addWidget(product);
    layout->addWidget(line);
    layout->addSpacing(8);
    layout->addWidget(m_name);
    layout->addWidget(m_contact);
    // A click on the picture or on either text closes the box.
    for (QLabel* l : {m_picture, m_name, m_contact}) {
        // The dialog itself filters these labels, so its eventFilter sees their clicks.
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
}

void AboutBox::load(TDM& dm)
{
    Database::Rows rows =
        dm.DBConnect().select(QStringLiteral("select VARName, VARContact from System limit 1"));
    // With no System row, the labels keep whatever text they already hold.
    if (!rows.next())
        return;
    const QString name = ComplementText(rows.value(0).toString());
    const QString contact = ComplementText(rows.value(1).toString());
    // An empty decoded value leaves the label unchanged. Because the box is reused, that can be
    // the text of an earlier load rather than the placeholder.
    if (!name.isEmpty())
        m_name->setText(name);
    if (!contact.isEmpty())
        m_contact->setText(contact);
}

QString AboutBox::installerName() const
{
    return m_name->text();
}
QString AboutBox::installerContact() const
{
    return m_contact->text();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Closing on release rather than on press lets the click finish. Returning true stops the
    // label from handling it, and all other events pass through unchanged.
    if (event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showAboutBox(TDM& dm, QWidget* parent)
{
    // QPointer becomes null if the box is destroyed, for example along with its parent, and a new
    // one is then made. The parent only matters on that first creation.
    static QPointer<AboutBox> box;
    if (!box)
        box = new AboutBox(parent);
    box->load(dm);
    box->exec();
}

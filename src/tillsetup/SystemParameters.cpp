/*
 * Holds the state behind the parameters page: the single System row, kept in edit from open until
 * save or close, the mail recipients and TDM's two reason lists. open must come first. It binds
 * each dataset to the program's connection and copies the logo and mail password out for the page
 * to change. save writes those back, posts the row in a transaction and copies the new values into
 * RunValues. close drops any unsaved System changes.
 */
#include "tillsetup/SystemParameters.h"

#include "data/MailList.h"
#include "data/MailPassword.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/TextUtil.h"
#include "ui/RunValues.h"

namespace {
void openOn(TDM& dm, Dataset& ds)
{
    // Both members are built with no database, so each must be bound to the connection here before
    // it can open.
    ds.setDatabase(&dm.DBConnect());
    ds.open();
}
} // namespace

SystemParameters::SystemParameters(TDM& dm, Notifier& notifier, RunValues& run)
    : m_dm(dm), m_notifier(notifier), m_run(run),
      m_system(nullptr, QStringLiteral("select * from System limit 1")),
      m_recipients(nullptr, QStringLiteral("select * from mailaddy order by MailID"))
{
    m_recipients.setUpdateTable(QStringLiteral("mailaddy"));
    m_recipients.beforePost = [this](Dataset& ds) { return recipientBeforePost(ds); };
}

Dataset& SystemParameters::pettyReasons()
{
    return m_dm.qPCReason;
}

Dataset& SystemParameters::orderReasons()
{
    return m_dm.qOCReason;
}

void SystemParameters::open()
{
    openOn(m_dm, m_system);
    openOn(m_dm, m_recipients);
    openOn(m_dm, m_dm.qPCReason);
    openOn(m_dm, m_dm.qOCReason);
    m_system.edit();
    if (m_system.field(QStringLiteral("PriceWarnMode")).isNull())
        m_system.setValue(QStringLiteral("PriceWarnMode"), 0);
    m_logo = m_system.field(QStringLiteral("CompLogo")).asBytes();
    m_mailPassword = MailPassword::read(m_system.field(QStringLiteral("MailPW")).asString());
    // Reset so that save writes a password only when setMailPassword was called after this open.
    m_mailPasswordTyped = false;
}

void SystemParameters::setMailPassword(const QString& password)
{
    m_mailPassword = password;
    m_mailPasswordTyped = true;
}

void SystemParameters::close()
{
    if (m_system.isEditing())
        m_system.cancel();
    m_system.close();
    m_recipients.close();
    m_dm.qPCReason.close();
    m_dm.qOCReason.close();
}

bool SystemParameters::flag(const char* field) const
{
    return m_system.isOpen() && m_system.value(QString::fromLatin1(field)).toBool();
}

QString SystemParameters::limitLines(const QString& text, int maxLines)
{
    QStringList lines = text.split(u'\n');
    // For example, "a\nb\nc" with maxLines 2 gives "a\nb". A trailing newline counts as one more,
    // empty, line.
    if (lines.size() <= maxLines)
        return text;
    lines.resize(maxLines);
    return lines.join(u'\n');
}

bool SystemParameters::addRecipient()
{
    // A pending row is posted first; if beforePost rejects its address, false is returned and
    // nothing is appended.
    if (m_recipients.isEditing() && !m_recipients.post())
        return false;
    if (m_recipients.recordCount() >= kMaxRecipients)
        return false;
    m_recipients.append();
    return true;
}

bool SystemParameters::deleteRecipient()
{
    if (m_recipients.isEmpty() ||
        !m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    // A new row not yet posted is simply dropped.
    const bool unposted = m_recipients.state() == Dataset::State::Insert;
    if (m_recipients.isEditing())
        m_recipients.cancel();
    if (!unposted)
        m_recipients.remove();
    return true;
}

bool SystemParameters::recipientBeforePost(Dataset& ds)
{
    // InvalidEmail is true for a bad address; returning false here stops the post.
    if (!InvalidEmail(ds.field(QStringLiteral("MailAddy")).asString()))
        return true;
    m_notifier.errorCloses(QStringLiteral("Invalid recipient e-mail address"));
    return false;
}

kit::Check SystemParameters::save()
{
    if (!m_system.isEditing())
        m_system.edit();
    // The logo is written only when it differs from the stored bytes, and an empty logo is stored
    // as null.
    if (m_system.field(QStringLiteral("CompLogo")).asBytes() != m_logo)
        m_system.setValue(QStringLiteral("CompLogo"), m_logo.isEmpty() ? QVariant() : QVariant(m_logo));
    if (m_mailPasswordTyped) {
        // Saved here first: should that fail, the row keeps the old password.
        MailPassword::save(m_mailPassword);
        m_system.setValue(QStringLiteral("MailPW"), QString());
        m_mailPasswordTyped = false;
    }
    {
        // The one row (the table has no key) is written with the columns changed.
        Transaction tx(*m_system.database());
        m_system.post();
        tx.commit();
    }
    m_system.edit(); // the page stays open after a refusal
    if (m_dm.qSystem.isOpen())
        m_dm.qSystem.refresh();
    m_run.smtpHost = m_system.field(QStringLiteral("SMTP")).asString();
    const QString user = m_system.field(QStringLiteral("MailUser")).asString();
    // The address is checked after the row is committed and qSystem refreshed, so a refusal keeps
    // the saved values. It only skips refreshRunValues and the closing of the reason lists.
    if (!user.isEmpty() && InvalidEmail(user))
        return kit::Refusal{QStringLiteral("Invalid authentication e-mail address"),
                            QStringLiteral("MailUser"), kMailTab};
    refreshRunValues();
    m_dm.qPCReason.close();
    m_dm.qOCReason.close();
    return std::nullopt;
}

void SystemParameters::refreshRunValues()
{
    m_run.mailUser = m_system.field(QStringLiteral("MailUser")).asString();
    m_run.mailPassword = MailPassword::read(m_system.field(QStringLiteral("MailPW")).asString());
    m_run.docFooter = m_system.field(QStringLiteral("DocFooter")).asString();
    m_run.retailPriceMode = m_system.field(QStringLiteral("RetailPriceMode")).asInt();
    m_run.useDebtors = m_system.field(QStringLiteral("UseDebtors")).asBool();
    m_run.reportMailList = LoadMailArray(m_dm.DBConnect());
}

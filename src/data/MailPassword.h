#pragma once

#include <QString>

// The password of the report mail account, kept on this workstation and not
// in the shared database, where every till and workstation could read it
// (System.MailPW). It is stored in a file only this user may read, in the
// user's configuration folder ($XDG_CONFIG_HOME/Brinvolt/mail-password).
// A password still in System.MailPW from before keeps working until a
// password is saved on the Parameters page.
namespace MailPassword {
// The file the password is kept in.
QString filePath();

// The password the mail is sent with: this workstation's saved one, or else
// the value of System.MailPW given.
QString read(const QString& systemValue);

// Saves it for this workstation (an empty password too: it then stays
// empty). Written to a new owner-only file that replaces the old one, so a
// failure leaves the old one. Throws DbError when it cannot be written.
void save(const QString& password);
} // namespace MailPassword

#pragma once

#include <QStringList>

class Database;

// LoadMailArray: the report mail list, from the first ten rows of MailAddy.
// Each entry is "Name <address>", or the address alone when the row has no
// name; names are cut to 50 characters, rows without an address are left out.
QStringList LoadMailArray(Database& db);

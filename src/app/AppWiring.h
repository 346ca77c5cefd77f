#pragma once

#include "app/Program.h"
#include "data/Notifier.h"

#include <memory>

class BrinvoltApplication;
class FingerprintReader;

// Which message dialog, login, fingerprint reader, look and error display the
// program runs with.
std::unique_ptr<Notifier> makeProgramNotifier();
LoginFunction programLogin();
// The program's one fingerprint reader, shared by the login and the users page.
FingerprintReader& programFingerprintReader();
// Style, icon theme and the general error display.
void setUpApplication(BrinvoltApplication& app);

#pragma once

#include "app/Program.h"
#include "data/Notifier.h"

#include <memory>

class BrinvoltApplication;

// Which message dialog, login and error display the program runs with.
std::unique_ptr<Notifier> makeProgramNotifier();
LoginFunction programLogin();
void installGeneralErrorDisplay(BrinvoltApplication& app);

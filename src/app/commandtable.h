#pragma once
// The composition root's one table: every command id of the main menu and
// the first screens mapped to the screen that answers it, and the hooks
// through which the framework's buttons reach the subsystems above it.
// Adding a screen to the program is one line in commandtable.cpp.
#include "shell/menuactions.h"

namespace qinvera::app {

// The shell's own commands and every subsystem's screens.  Also sets the
// framework's hooks (the record toolbar's find, the right-click search, …)
// to the subsystems that answer them.
shell::MenuActions commandTable();

}  // namespace qinvera::app

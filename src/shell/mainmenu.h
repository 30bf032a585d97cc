#pragma once
// Builds the main menu on a menu bar: the pads of menudef.h, each bar
// running its command through the context's command table.
class QMenuBar;

namespace qinvera::shell {

class Context;

// Replaces what the menu bar holds with the five pads.  The disabled rule of
// a bar is evaluated each time its list opens.
void buildMainMenu(QMenuBar *bar, Context &ctx);

}  // namespace qinvera::shell

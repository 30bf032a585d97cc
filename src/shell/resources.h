#pragma once
// The pictures and help pages built into the program (resources/shell.qrc).
// A static library's resources are registered by hand; calling this more
// than once is harmless.
namespace qinvera::shell {
void initResources();
}

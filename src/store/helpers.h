#pragma once
// The shared procedure library: pinyin initials and small helpers.
#include <QString>

namespace qinvera::shell {
class Prompt;
}

namespace qinvera::store {

// Shows "正在建造中" with the information icon.
void NotYet(shell::Prompt &prompt);

} // namespace qinvera::store

#include "store/helpers.h"

#include "shell/prompt.h"

namespace qinvera::store {

void NotYet(shell::Prompt &prompt) { prompt.info(QStringLiteral("正在建造中")); }

} // namespace qinvera::store

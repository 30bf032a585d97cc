#pragma once
// The character-frequency run of the browser's "统计" button: the question
// above 1000 poems, the progress window, the count, the result screen, and
// the browser hidden meanwhile.
class QWidget;

namespace qinvera::shell {
class Context;
}
namespace qinvera::browser {
class BrowserWindow;
}

namespace qinvera::statistics {

inline constexpr int kAskAbovePoems = 1000;

void runCharacterFrequency(shell::Context &ctx, browser::BrowserWindow *browser);

}  // namespace qinvera::statistics

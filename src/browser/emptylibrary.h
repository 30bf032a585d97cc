#pragma once
// The way forward from an empty library: a line in the browser that says the
// library holds no poem yet and offers, one click away, the starter library
// (qinvera-admin seed with the corpus, a few hundred poems) or the whole
// corpus (qinvera-admin import-corpus, about 340,000 poems).  The companion
// program does the work, run without a shell on the home of this run, with
// the ■ progress window and a cancel.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::browser {

enum class LibraryFill { Starter, WholeCorpus };

// The companion program's arguments for a fill from the corpus in `corpusDir`.
QStringList fillArguments(LibraryFill kind, const QString &corpusDir);
// The companion program beside this one, else the one on PATH; empty when
// there is none.
QString companionProgram();
// The chinese-poetry package of the home (the link scripts/run makes), or
// empty.
QString homeCorpus(const QString &homeDir);
// The share done that a line of the companion's output reports ("[###...] 45% …"),
// or -1 when the line reports none.
int reportedPercent(const QString &line);

// Runs the fill: asks for the corpus folder when the home has none, runs the
// companion program and says how it ended.  True when it ran to the end.
bool fillLibrary(shell::Context &ctx, LibraryFill kind, QWidget *parent);

// The hint line for the browser; `filled` runs after a fill that ended well.
QWidget *makeEmptyLibraryHint(shell::Context &ctx, QWidget *parent, std::function<void()> filled);

}  // namespace qinvera::browser

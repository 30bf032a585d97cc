#pragma once
// Findings of a detailed prosody analysis shown live under the tone strip,
// for the line (clause) being written.  The workbenches ask the analyser
// set here after every change; while none is set they show nothing there.
#include <QList>
#include <QString>
#include <functional>

#include "composition/tonestrip.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::workbench {

struct LiveFinding {
    QString kind;      // 失粘, 孤平, 三平尾, 出韵 …
    int line = 0;      // 1-based verse line (clause) of the finding; 0: the whole poem
    int position = 0;  // 1-based character in that line, 0 when none
    QString character;
    QString note;        // a one-line explanation
    bool fault = false;  // one of the reasons of 不合律
};

struct LiveVerdict {
    QString verdict;  // 合律, 拗而能救, 不合律, or empty when nothing could be said
    QString message;  // why nothing could be said (a draft not yet of the genre's length …)
    QList<LiveFinding> findings;
};

// text, genre (compose-poem) or tune name (fill-ci).
using LiveAnalyser = std::function<LiveVerdict(store::Store &store, composition::Workbench kind, const QString &text,
                                               const QString &genreOrTune)>;

// The analyser of the run.  When the metre engine has the detailed analysis
// (composition/prosodyanalysis.h) it is the default; otherwise it is empty
// until a provider sets it, and the workbenches show nothing under the strip.
void setLiveAnalyser(LiveAnalyser analyser);
const LiveAnalyser &liveAnalyser();

// The 1-based verse line being written at the cursor (character index):
// clauses end at "，", "。", "？", "！", "；" and at line breaks; right after
// a clause end, before the next clause has a character, it is the clause
// just closed.
int verseLineAt(const QString &text, int cursorChars);

// The text shown under the strip: the verdict and the findings of the
// given verse line (and those of the whole poem), one per line.  A verdict
// of 不合律 never stands alone: when no fault of that line is shown, the
// first fault of the poem follows it with its place ("第2句：…").
QString liveFindingsText(const LiveVerdict &v, int verseLine);

}  // namespace qinvera::workbench

#pragma once
// Maintenance of the poem table: the index file poemcdx (its nine tags),
// rebuilding the tags, regenerating first lines, and the start-up check.
#include "store/prompt.h"
#include <QString>

namespace qinvera::store {

class Store;

// The notice shown while tags are built.
inline const QString kReindexNotice = QStringLiteral("正在重建索引，请稍候......");
inline const QString kProcessingNotice = QStringLiteral("正在处理，请稍候......");

// True when every tag of poemcdx exists.
bool poemIndexesPresent(Store &store);
// Builds the nine tags of poemcdx, in order (existing ones are kept).
bool buildPoemIndexes(Store &store, QString *error = nullptr);
// Rebuilds every tag of the attached index files from the records, or builds
// poemcdx when it is missing; shows the transient notice first.
bool rebuildIndexes(Store &store, store::Prompt &prompt, QString *error = nullptr);
// Regenerates 第一句 of every poem (in one transaction): clears the
// condition of poem, shows the transient notice, writes the first line of
// each visible record, and leaves poem at its end position.
bool regenerateFirstLines(Store &store, store::Prompt &prompt, QString *error = nullptr);
// The check of the main loop: when a tag of poemcdx is missing, shows the
// notice and builds it.  Answers true when it had to build.
bool checkPoemIndexes(Store &store, store::Prompt &prompt);

}  // namespace qinvera::store

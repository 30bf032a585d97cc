#pragma once
// 导入全部诗词: the whole chinese-poetry corpus from a folder the user
// names, imported by `qinvera-admin import-corpus` (the program beside
// this one) into the running program's home folder, with a busy window
// while it works and its summary at the end.
#include <QString>

namespace qinvera::shell {

class Context;

// True when `dir` holds the chinese-poetry package (its dist folder, or the
// folders of a git checkout).
bool isCorpusFolder(const QString &dir);

// The qinvera-admin that belongs to this program: beside it, else on PATH;
// empty when there is none.
QString companionProgram();

// What the menu command runs.
void importFullCorpus(Context &ctx);

// A home folder without its catalogue is filled before the program opens
// it, by `qinvera-admin seed` from the installed reference data and starter
// library, a busy window on screen meanwhile.  False (with the reason in
// `error`) when the companion is missing or the seed fails; the program
// then starts on the empty library as before.
bool seedNewHome(const QString &home, QString *error = nullptr);

// How to get the corpus, shown where it is missing.
extern const QString kHowToGetTheCorpus;

}  // namespace qinvera::shell

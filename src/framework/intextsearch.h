#pragma once
// The in-text search of the reading window, and of the other screens that
// search their own edit boxes.
#include "store/prompt.h"
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace qinvera::framework {

// The whole search on an edit box with its target in `searchBox`: an empty
// target shows "您尚未輸入目的字串" as a transient notice and puts the focus
// on searchBox; a found target is selected; when there is none further on, the
// question "無此字串,是否由本文起始搜尋?" (title "無此字串") offers a search
// from the beginning, again and again until the user says No.  Answers true
// when something was selected.
bool inTextSearch(store::Prompt &prompt, QTextEdit *edit, QLineEdit *searchBox);
bool inTextSearch(store::Prompt &prompt, QPlainTextEdit *edit, QLineEdit *searchBox);

}  // namespace qinvera::framework

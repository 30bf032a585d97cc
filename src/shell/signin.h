#pragma once
// Sign-in: which member (网友) uses the program.  The name becomes signedInMember and
// poemxt.使用者; a name not yet in poemuser is added as a member record with
// only 姓名 filled.
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Store;
}

namespace qinvera::shell {

struct SharedState;

// The names 姓名 of the members in table order (marked records left out).
QStringList memberNames(store::Store &store);
// The title of the sign-in screen for the member shown in it.
QString signInTitle(const QString &signedInMember);
// A typed name as a member name: blanks trimmed, cut to the width of 姓名.
QString memberName(const QString &typed);
// Signs in under `name`: when `addMember`, appends a member record unless
// one with exactly this name exists; then sets signedInMember and poemxt.使用者.
// An empty name signs nobody in and answers false.
bool signIn(store::Store &store, SharedState &state, const QString &name, bool addMember, QString *error = nullptr);
// Stores the automatic sign-in switch.
bool setAutoSignIn(store::Store &store, bool on, QString *error = nullptr);
bool autoSignIn(store::Store &store);

}  // namespace qinvera::shell

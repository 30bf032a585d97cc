#pragma once
// Small widget helpers of the entry screens: a call when a box is left
// (its focus goes elsewhere, not to its own pop-up), a call when a search
// box is left with Enter or Tab, and the record keys Ctrl+PgDn, Ctrl+PgUp,
// Ctrl+Home and Ctrl+End on the record toolbar.
#include <QObject>
#include <functional>

class QWidget;
class QLineEdit;
class QToolBar;

namespace qinvera::framework {
class RecordForm;
}

namespace qinvera::catalogue {

// `left` runs whenever `box` (or, for a combo box, its line edit) loses
// the focus to anything but its own pop-up.
void onLeave(QWidget *box, std::function<void()> left);
// `search` runs when Enter or Tab is pressed in the box (a mouse click
// elsewhere does not search).
void onEnterOrTab(QLineEdit *box, std::function<void()> search);
// Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End press next, previous, first and
// last of the form's record toolbar while the form is open.
void bindRecordKeys(framework::RecordForm *form);
// Keeps what is typed into a box within a field's width in bytes (a
// Chinese character counts two), so that nothing is cut off unseen when
// it is stored.  For a combo box its line edit is limited.
void limitToBytes(QWidget *box, int bytes);
// Hides a button of a toolbar (a widget on a toolbar is hidden through its
// action).
void hideToolbarButton(QToolBar *bar, QWidget *button);

}  // namespace qinvera::catalogue

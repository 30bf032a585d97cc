#pragma once

#include "framework/boxleaving.h"
// Small widget helpers of the entry screens: the entry boxes and their
// text, a call when a box is left (its focus goes elsewhere, not to its own
// pop-up), a call when a search box is left with Enter or Tab, the quick
// search row, the record keys Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home and Ctrl+End
// on the record toolbar, and running a screen of its own.
#include <QObject>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QComboBox;
class QDialog;
class QWidget;
class QLineEdit;
class QPlainTextEdit;

namespace qinvera::framework {
class RecordForm;
}
namespace qinvera::shell {
class Context;
}

namespace qinvera::catalogue {

// A one-line entry box named after its field, holding no more than the
// field's width in bytes (limitToBytes).
QLineEdit *newLineBox(QWidget *parent, const QString &field, int bytes);
// A text box named after its field; Tab goes on to the next box.
QPlainTextEdit *newTextBox(QWidget *parent, const QString &field);
// The text of a box (framework::boxText).
using framework::boxText;

// `left` runs whenever `box` (or, for a combo box, its line edit) loses
// the focus to anything but its own pop-up, and when the form moves, exits
// or closes while the box has the focus (framework/boxleaving.h).
void onLeave(QWidget *box, std::function<void()> left);
// `search` runs when Enter or Tab is pressed in the box (a mouse click
// elsewhere does not search).
void onEnterOrTab(QLineEdit *box, std::function<void()> search);
// The quick search row: "搜索栏目" with the search fields, then the box
// "搜索内容", added to `layout` (widgets made in `parent`).
struct QuickSearchRow {
    QComboBox *field;
    QLineEdit *text;
};
QuickSearchRow addQuickSearchRow(QBoxLayout *layout, QWidget *parent, const QStringList &fields);
// Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End press next, previous, first and
// last of the form's record toolbar while the form is open.
void bindRecordKeys(framework::RecordForm *form);
// Keeps what is typed into a box within a field's width in bytes (a
// Chinese character counts two), so that nothing is cut off unseen when
// it is stored.  For a combo box its line edit is limited.
void limitToBytes(QWidget *box, int bytes);
// Runs a screen (opened on the main window) that is deleted when it closes.
void runScreen(shell::Context &ctx, QDialog *screen);

}  // namespace qinvera::catalogue

#pragma once
// Leaving an entry box.  What leaving a box does (registering its change,
// writing it) runs when its focus goes to anything but its own pop-up or
// another window, and also when its form is about to move to another
// record, exit or close while the box still has the focus: the record
// toolbar's buttons and the record keys take no focus, so without this the
// box would never be left and what was typed into it would be dropped.
// The width bound of the entry boxes lives here too: a box never takes more
// than its field stores, and says so when text is cut on its way in.
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace qinvera::framework {

// `left` runs whenever `box` (or, for a combo box, its line edit) is left.
// It answers false when what the leaving does was refused (a write
// failed): the form then stays on the record with the text as typed.
void onBoxLeft(QWidget *box, std::function<bool()> left);
// The text of an entry box (line, combo, plain or rich text edit); empty for
// any other widget.
QString boxText(const QObject *box);

// The box with the focus in `window` counts as left now: its onBoxLeft
// runs, the focus stays where it is.  A box left this way is not left again
// until it has the focus anew or its text changed.  True when no watched
// box has the focus; false when its leaving was refused.
bool leaveFocusedBox(QWidget *window);

// Keeps what a one-line box (or an editable combo box's line) holds within
// `bytes` bytes, a double-byte character counting two.  `cut` (when given)
// is told the text that was taken off, so that a paste or a typed word that
// does not fit is not shortened without a word; without it the box takes
// no more characters than `bytes` and drops the rest unseen, as a plain
// limited box does.
void limitBoxWidth(QWidget *box, int bytes, std::function<void(const QString &dropped)> cut = {});

// "{field}最多 {bytes} 个字节（{bytes/2} 个汉字），多出的“{dropped}”没有收入。"
QString widthCutNotice(const QString &field, int bytes, const QString &dropped);

}  // namespace qinvera::framework

#pragma once
// What a reader chooses for reading poems, kept in poem.ini (section
// reading): 简体 or 繁體, the pinyin line of the whole poem (off unless
// switched on) and opening the browser with a poem of the day.  And the
// poems these choices pick: one at random from the record set, and the
// poem of a day.
#include <QDate>
#include <QString>

namespace qinvera::store {

class Store;
class SystemSettings;
class WorkArea;

// Each set…() answers false when poem.ini could not be written (the reason
// went to the settings' failure reporter).
bool traditionalChosen(SystemSettings &settings);
bool setTraditionalChosen(SystemSettings &settings, bool on);
bool pinyinLineChosen(SystemSettings &settings);
bool setPinyinLineChosen(SystemSettings &settings, bool on);
bool poemOfTheDayChosen(SystemSettings &settings);
bool setPoemOfTheDayChosen(SystemSettings &settings, bool on);

// A record of the work area's record set drawn at random (`draw` from
// 0 to count-1 picks which; -1 for a random one); 0 when the set is empty.
qint64 randomRecord(WorkArea &area, qint64 draw = -1);

// The poem of a day: the same all day, another the next.  Drawn from the
// starter selections (出处 唐诗三百首 or 宋词三百首) when the library holds
// them, else from every poem; poems marked deleted left out.  0 when the
// library has no poem.
qint64 poemOfTheDay(Store &store, const QDate &day = QDate::currentDate());

}  // namespace qinvera::store

#pragma once
// Character frequency: how often each character occurs in the texts (内容)
// of the poems of a record set.
//
// Counted are the double-byte characters, that is every character that is
// not ASCII, except ten full-width marks ("？", "！", "，", "。", "《", "》",
// "“", "”", "（", "）") and the full-width blank, which is a blank and not a
// character.  Other full-width marks ("；", "：", "、") count like characters.
//
// The result is ordered by count, most frequent first; characters of equal
// count follow their GBK code (common characters then come in pinyin order,
// as everywhere else in the program).
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::statistics {

// True for a character the frequency counts.
bool isCountedCharacter(char32_t c);

// A count as a percentage of the total, rounded half up to 4 decimals
// (0 when the total is 0).
double frequencyRatio(qint64 count, qint64 total);

struct FrequencyRow {
    QString character;
    qint64 count = 0;
    double ratio = 0;  // percent, 4 decimals
};

struct FrequencyResult {
    QList<FrequencyRow> rows;  // most frequent first, equal counts by GBK code
    qint64 total = 0;          // counted characters
    qint64 poems = 0;          // poems counted
    QString description;       // the condition the run was made under
    // Why the count could not read every poem (empty when it did): a result
    // with an error holds no rows and must not be shown as a count.
    QString error;

    qint64 distinct() const { return rows.size(); }
};

// Counts characters text by text.  Cheap to feed: a flat table for the
// basic plane, a map for the rest.
class FrequencyCounter {
public:
    FrequencyCounter();
    void addText(QStringView text);
    // UTF-8 bytes as stored in the database.
    void addUtf8(const char *bytes, int size);
    void addPoem() { ++m_poems; }
    // The ordered result (the counter can go on counting afterwards).
    FrequencyResult result() const;

private:
    void add(char32_t c)
    {
        if (c < 0x10000)
            ++(*m_basic)[c];
        else
            ++m_other[c];
    }
    std::unique_ptr<std::array<qint64, 0x10000>> m_basic;
    std::unordered_map<char32_t, qint64> m_other;
    qint64 m_poems = 0;
};

// Blocks of the progress line after `done` of `expected` poems:
// INT(done × 50 / expected), none while `expected` is 0, never above 50.
int progressBlocks(qint64 done, qint64 expected);

// The counting run over the record set of a work area on poem, in its
// current order.  `expected` is the number of poems the progress line is
// measured against (the record set's count); `progress` is told after each
// poem the poems done and the blocks due.  The pointer of the work area
// does not move.
FrequencyResult countRecordSet(store::WorkArea &poem, qint64 expected,
                               const std::function<void(qint64 done, int blocks)> &progress = {});

// Fills the work table tj (created afresh in memory) with the result, in
// result order.  False with a message on a database error.
bool fillWorkTable(store::Store &store, const FrequencyResult &result, QString *error = nullptr);

// The result as the text table saved in tjjg: a header line, a rule of 46
// minus signs, then two entries a line ("   1 月   123   1.23|…").  Lines
// end with a line break (LF, as every memo stores them); after an odd last
// entry the text ends with "|".
QString resultTable(const FrequencyResult &result);

// Saves the result into tjjg under its description, replacing a result
// saved under the same description (whole-text equality).  One transaction.
bool saveResult(store::Store &store, const FrequencyResult &result, QString *error = nullptr);

// The description a run is saved and shown under: the saved condition
// chosen last when there is one (`chosen`, "全部记录" when none was);
// otherwise the condition in force ("条件：" and its text); "全部记录" for
// the whole library.
QString runDescription(const QString &chosen, const QString &condition);

// The condition selecting the poems whose text holds `character`, within
// the condition `remembered` when there is one.
QString characterCondition(const QString &remembered, const QString &character);

// Tab-separated: the header "用字	次数	比率", then one line per row (the
// first `top` rows; all when `top` is 0 or less), ratios with 4 decimals.
QString frequencyTsv(const FrequencyResult &result, int top = 0);

}  // namespace qinvera::statistics

#pragma once
// 详细分析: the detailed analysis of a regulated poem or a ci, as a
// prosodist reads it, beside the exact checks (metre.h), which it never
// changes.  It is a pure function of the text, the genre or the tune's
// forms, and the tone table of a rhyme scheme (prosodytable.h), and answers
// structured findings and a verdict.  Its steps are in prosodysteps.h.
//
// Regulated verse (五绝 七绝 五律 七律): the 粘对 chain that fits the whole
// poem best (平起/仄起, first line rhymed or not); 一三五不论 except where it
// makes 孤平 or 三平尾 (三仄尾 is a note); 特拗, 小拗, 大拗 with the rescue in
// the same line or the next one; a broken 粘 or 对 told once at the break,
// the following lines judged against the chain started again there; the
// rhymes in one group (a neighbouring group only in the first line: 孤雁出群);
// quatrains rhymed on oblique tones are 古绝.  A character of both tones
// takes the tone its position wants and is named (两读) where that decides.
//
// Ci: every stored form of the tune (ciforms.h) is tried and the one that
// fits best is used (character count, then clause division, then rhyme
// positions); clauses are aligned one by one, so a clause with a character
// more or less does not shift the rest; rhymes are checked within one 部 per
// run of rhymes of one tone (and again after a stanza break where the form
// changes rhyme).
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "composition/prosodytable.h"

namespace qinvera::store {
class WordReadings;
}

namespace qinvera::composition {

struct TuneForm;

enum class Verdict {
    Regular,    // 合律
    Licensed,   // 拗而能救: regular with accepted licences
    Irregular,  // 不合律
    Refused,    // no analysis: genre not supported, count not of the genre, tune unknown
    Ancient     // 古体: not regulated verse (仄韵, 古风, 乐府, or breaking the shape throughout)
};
// "合律", "拗而能救", "不合律", "无法分析", "古体".
QString verdictName(Verdict v);

enum class Severity {
    Fault,    // makes the poem 不合律
    Licence,  // an accepted licence (拗而能救)
    Note      // for the reader only
};

struct Finding {
    QString kind;  // 失粘 失对 孤平 三平尾 三仄尾 特拗 小拗 拗救 大拗 平仄 出韵 首句入韵 孤雁出群 两读 古绝 多字 少字 …
    Severity severity = Severity::Note;
    int line = 0;      // verse line (shi) or clause (ci) counted from 1; 0 for the whole poem
    int position = 0;  // character in that line counted from 1; 0 for the whole line or poem
    QString ch;        // the character concerned (empty for none)
    QString expected;  // "平", "仄", a rhyme group … (empty for none)
    QString note;      // one line of Chinese
    int textPos = -1;  // UTF-16 position of the character in the analysed text, -1 for none
};

struct Analysis {
    Verdict verdict = Verdict::Refused;
    QString form;       // "仄起首句入韵七绝", "江城子（双调七十字…）"
    QString formNote;   // how the form was chosen (ci), empty for shi
    QString rhymes;     // the rhyme characters and their group(s)
    QString message;    // the reason of a refusal
    QString converted;  // said when the text was converted before the analysis (traditional characters)
    QList<Finding> findings;
};

// Regulated verse.  An empty genre is taken from the character count
// (20 五绝, 28 七绝, 40 五律, 56 七律).
Analysis analyzeRegulatedVerse(const ProsodyTable &table, const QString &content, const QString &genre);
// The same with the readings the words fix (one syllable or empty per code
// point of `content`, store::WordReadings::readingsOf): a character of both
// tones whose modern readings differ in tone is read as its word reads it,
// and takes its usual tone (poemld) where no word decides.
//
// Beyond the four regulated forms: 排律 (more than eight lines of one
// length, named 排律 or given no genre) is judged like 律诗 over all its
// couplets; 古风, 乐府 and other ancient verse (named so, or of no regular
// shape, or rhymed on oblique tones beyond a quatrain) get 古体 with their
// rhymes, each change of rhyme and the share of 律句.  A text none of whose
// characters the table holds is refused.
Analysis analyzeRegulatedVerse(const ProsodyTable &table, const QString &content, const QString &genre,
                               const QStringList &readings);
// Ci against the forms of its tune (tuneForms in ciforms.h); no form: refused.
Analysis analyzeCi(const ProsodyTable &table, const QString &content, const QList<TuneForm> &forms);

// The entry points for screens, commands and workbenches: the genre decides
// (词 or a tune name goes to the ci analysis with the tune found from
// `tuneOrTitle`), the tables are the store's kept ones.  Text with
// characters the table lacks is converted from traditional to simplified
// characters as the import converts it (OpenCC t2s) and the analysis says
// so; the positions of the findings stay those of the text given.  The words
// of poemcy fix the readings of regulated verse.
Analysis detailedAnalysis(store::Store &store, const QString &content, const QString &genre, const QString &tuneOrTitle,
                          RhymeScheme scheme = RhymeScheme::Pingshui);
// detailedAnalysis() over a given table and forms: `formsOf` gives a tune's
// forms; `tableFor`, when given, gives the table for the text converted to
// simplified characters (else `table` is used for it too).
// `words`, when given, holds the word readings for any text
// (store::WordReadings::loadForAnyText), else the text's are read from the store.
Analysis detailedAnalysisWith(store::Store &store, const ProsodyTable &table, const QString &content,
                              const QString &genre, const QString &tuneOrTitle,
                              const std::function<QList<TuneForm>(const QString &)> &formsOf,
                              const std::function<const ProsodyTable &(const QString &)> &tableFor,
                              const store::WordReadings *words = nullptr);
// detailedAnalysis() for many poems of one store, as check --batch runs it:
// the tables are read once and whole (the tones, every form of the tunes,
// every word reading, each when first needed), and each poem's result is
// detailedAnalysis()'s.
class DetailedAnalyser {
public:
    DetailedAnalyser(store::Store &store, RhymeScheme scheme);
    ~DetailedAnalyser();
    DetailedAnalyser(const DetailedAnalyser &) = delete;
    DetailedAnalyser &operator=(const DetailedAnalyser &) = delete;
    Analysis analyse(const QString &content, const QString &genre, const QString &tuneOrTitle);

private:
    store::Store &m_store;
    RhymeScheme m_scheme;
    std::unique_ptr<store::WordReadings> m_words;
    QHash<QString, QList<TuneForm>> m_forms;  // by the title asked for, as the book first gave them
};
// The same for a process that analyses one poem only: under 平水韵 it reads
// only the rhyme records of the poem's characters and the forms of its one
// tune, not the whole tables (the result is the same).
Analysis detailedAnalysisOfOne(store::Store &store, const QString &content, const QString &genre,
                               const QString &tuneOrTitle, RhymeScheme scheme = RhymeScheme::Pingshui);

// The analysis as text for a message or a page (several lines, Chinese).
QString analysisText(const Analysis &a, RhymeScheme scheme);
// Where a finding is: "第3句第2字", "第3句" for a whole line, empty for the
// whole poem.
QString findingPlace(const Finding &f);
// The analysis as one JSON object:
// {"verdict", "form", "formNote", "rhymes", "findings": [{"kind", "line", "position", "char", "expected", "note"}]}
QString analysisJson(const Analysis &a);
// The same object, for a caller that adds to it.
QJsonObject analysisJsonObject(const Analysis &a);

}  // namespace qinvera::composition

#include "composition/ciforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/datafolders.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

TuneForm TuneForm::parse(const QString &name, const QString &description, const QString &pattern)
{
    TuneForm f;
    f.name = name;
    f.description = description;
    f.pattern = pattern;
    f.changesRhyme = description.contains(QStringLiteral("换韵")) || description.contains(QStringLiteral("换平韵")) ||
                     description.contains(QStringLiteral("换仄韵"));
    FormClause current;
    bool stanza = true;
    const auto close = [&] {
        if (current.length > 0) {
            f.clauses.append(current);
            stanza = false;
        }
        current = FormClause();
        current.start = int(f.symbols.size());
    };
    for (QChar ch : pattern) {
        const char32_t c = ch.unicode();
        if (c == U'○' || c == U'●' || c == U'⊙' || c == U'△' || c == U'▲') {
            if (current.length == 0) {
                current.start = int(f.symbols.size());
                current.stanzaStart = stanza;
            }
            f.symbols.append(c);
            ++current.length;
        } else if (c == U'，' || c == U'、' || c == U'。' || c == U'\n') {
            close();
            if (c == U'\n')
                stanza = true;
        }
    }
    close();
    return f;
}

QStringList tuneNamesOf(const QString &title)
{
    QStringList names;
    QString t = store::text::trimBlanks(title);
    // A name in brackets after the tune ("念奴娇（赤壁怀古）") is a title.
    static const QRegularExpression brackets(QStringLiteral("[（(【［].*$"));
    static const QRegularExpression separators(QStringLiteral("[·•・ ./／]"));
    for (const QString &part : t.split(separators, Qt::SkipEmptyParts)) {
        QString n = part;
        // A few tunes are named with brackets themselves (三台（大曲）): the
        // whole part is tried first.
        if (brackets.match(n).hasMatch() && !names.contains(n))
            names << n;
        n.remove(brackets);
        n = store::text::trimBlanks(n);
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    }
    // Variant spellings of tune names: 六么令/六幺令, 薄幸/薄倖, 瑶花/瑶华, 一翦梅/一剪梅.
    static const std::pair<char16_t, char16_t> variants[] = {
        {u'么', u'幺'}, {u'幸', u'倖'}, {u'花', u'华'}, {u'翦', u'剪'}};
    const int own = int(names.size());
    for (int i = 0; i < own; ++i) {
        for (const auto &[x, y] : variants) {
            QString a = names[i];
            QString b = names[i];
            a.replace(QChar(x), QChar(y));
            b.replace(QChar(y), QChar(x));
            for (const QString &v : {a, b})
                if (!names.contains(v))
                    names << v;
        }
    }
    return names;
}

namespace {

// The other names a description gives ("又名甲、乙。").
QStringList aliasesInDescription(const QString &description)
{
    QStringList other;
    static const QRegularExpression aliases(QStringLiteral("又名([^。，；]*)"));
    auto it = aliases.globalMatch(description);
    while (it.hasNext())
        for (const QString &a : it.next().captured(1).split(QChar(u'、'), Qt::SkipEmptyParts))
            other << a;
    return other;
}

}  // namespace

void TuneBook::add(const QString &name, const QString &description, const QString &pattern)
{
    add(name, aliasesInDescription(description), description, pattern);
}

namespace {

bool sameShape(const TuneForm &a, const TuneForm &b)
{
    if (a.symbols != b.symbols || a.clauses.size() != b.clauses.size())
        return false;
    for (int i = 0; i < a.clauses.size(); ++i)
        if (a.clauses[i].start != b.clauses[i].start || a.clauses[i].length != b.clauses[i].length ||
            a.clauses[i].stanzaStart != b.clauses[i].stanzaStart)
            return false;
    return true;
}

}  // namespace

void TuneBook::add(const QString &name, const QStringList &aliases, const QString &description, const QString &pattern,
                   const QString &example)
{
    m_kept = std::make_shared<KeptForms>();
    TuneForm form = TuneForm::parse(store::text::trimBlanks(name), description, pattern);
    form.example = example;
    int index = -1;
    for (int i : m_byName.value(form.name))
        if (sameShape(m_forms[i], form) && m_forms[i].changesRhyme == form.changesRhyme)
            index = i;
    if (index < 0) {
        index = int(m_forms.size());
        m_forms.append(form);
        m_byName[form.name].append(index);
    } else if (m_forms[index].example.isEmpty()) {
        m_forms[index].example = example;
    }
    // The name 龙榆生《唐宋词格律》 gives the tune, when it is another.
    static const QRegularExpression bookName(QStringLiteral("《唐宋词格律》「([^」]+)」"));
    QStringList other = aliases;
    if (const QRegularExpressionMatch m = bookName.match(description); m.hasMatch())
        other << m.captured(1);
    for (const QString &a : std::as_const(other)) {
        const QString alias = store::text::trimBlanks(a);
        if (alias.isEmpty() || alias == form.name)
            continue;
        if (!m_forms[index].aliases.contains(alias))
            m_forms[index].aliases << alias;
        if (!m_byAlias[alias].contains(index))
            m_byAlias[alias].append(index);
    }
}

void TuneBook::addAliases(const QString &name, const QStringList &aliases)
{
    m_kept = std::make_shared<KeptForms>();
    for (int index : m_byName.value(store::text::trimBlanks(name)))
        for (const QString &a : aliases) {
            const QString alias = store::text::trimBlanks(a);
            if (alias.isEmpty() || alias == m_forms[index].name)
                continue;
            if (!m_forms[index].aliases.contains(alias))
                m_forms[index].aliases << alias;
            if (!m_byAlias[alias].contains(index))
                m_byAlias[alias].append(index);
        }
}

namespace {

// The names of the tunes related to a name: with 慢, 令, 近 or 引 added or dropped.
QStringList relatedNames(const QString &n)
{
    static const QStringList suffixes{QStringLiteral("慢"), QStringLiteral("令"), QStringLiteral("近"),
                                      QStringLiteral("引")};
    QStringList related;
    for (const QString &s : suffixes) {
        related << n + s;
        if (n.endsWith(s) && n.size() > s.size() + 1)
            related << n.left(n.size() - s.size());
    }
    return related;
}

}  // namespace

QList<std::pair<int, int>> TuneBook::formIndexes(const QString &title) const
{
    QList<std::pair<int, int>> out;
    const auto take = [&](const QList<int> &indexes, int priority) {
        for (int i : indexes) {
            if (m_forms[i].symbols.isEmpty() ||
                std::any_of(out.cbegin(), out.cend(), [i](const auto &taken) { return taken.first == i; }))
                continue;
            out << std::pair{i, priority};
        }
    };
    const QStringList names = tuneNamesOf(title);
    for (const QString &n : names)
        take(m_byName.value(n), 0);
    for (const QString &n : names)
        take(m_byAlias.value(n), 1);
    // One step further through the other names of both books: the tune a
    // found form belongs to, and the tunes its other names name.
    QStringList further;
    for (const auto &[i, priority] : std::as_const(out)) {
        const TuneForm &f = m_forms[i];
        if (!names.contains(f.name) && !further.contains(f.name))
            further << f.name;
        for (const QString &a : f.aliases)
            if (!names.contains(a) && !further.contains(a))
                further << a;
    }
    for (const QString &n : std::as_const(further))
        take(m_byName.value(n), 1);
    for (const QStringList &from : {names, further}) {
        for (const QString &n : from) {
            for (const QString &r : relatedNames(n)) {
                take(m_byName.value(r), 2);
                take(m_byAlias.value(r), 2);
            }
        }
    }
    return out;
}

QList<TuneForm> TuneBook::forms(const QString &title) const
{
    {
        const std::lock_guard lock(m_kept->mutex);
        if (const auto it = m_kept->forms.constFind(title); it != m_kept->forms.cend())
            return *it;
    }
    QList<TuneForm> out;
    for (const auto &[i, priority] : formIndexes(title)) {
        TuneForm f = m_forms[i];
        f.priority = priority;
        out << f;
    }
    const std::lock_guard lock(m_kept->mutex);
    if (m_kept->forms.size() > 4000)
        m_kept->forms.clear();
    m_kept->forms.insert(title, out);
    return out;
}

// ---------------------------------------------------------------- the forms file

namespace {

// The 词牌名 and 又名 of a line of the forms file, read from its opening
// without parsing the whole line: the names in order, the tune's first;
// false when the line does not open so.
bool namesOfLine(std::string_view line, std::vector<std::string_view> &names)
{
    static constexpr std::string_view nameKey = "\"词牌名\": \"";
    static constexpr std::string_view aliasKey = "\"又名\": [";
    names.clear();
    const size_t n = line.find(nameKey);
    if (n == std::string_view::npos)
        return false;
    const size_t nameStart = n + nameKey.size();
    const size_t nameEnd = line.find('"', nameStart);
    if (nameEnd == std::string_view::npos)
        return false;
    names.push_back(line.substr(nameStart, nameEnd - nameStart));
    // The other names follow the name at once, or not at all: only there
    // are they looked for (a line is long, and most have none).
    const size_t near = line.substr(nameEnd, 8 + aliasKey.size()).find(aliasKey);
    if (near == std::string_view::npos)
        return true;
    const size_t a = nameEnd + near;
    const size_t close = line.find(']', a);
    if (close == std::string_view::npos)
        return false;
    for (size_t i = a + aliasKey.size(); i < close;) {
        const size_t open = line.find('"', i);
        if (open == std::string_view::npos || open >= close)
            break;
        const size_t end = line.find('"', open + 1);
        if (end == std::string_view::npos || end > close)
            break;
        names.push_back(line.substr(open + 1, end - open - 1));
        i = end + 1;
    }
    return true;
}

void addFormLine(TuneBook &book, QByteArrayView line)
{
    const QJsonObject o = QJsonDocument::fromJson(line.toByteArray()).object();
    if (o.isEmpty())
        return;
    QStringList aliases;
    for (const QJsonValue &v : o.value(QStringLiteral("又名")).toArray())
        aliases << v.toString();
    book.add(o.value(QStringLiteral("词牌名")).toString(), aliases, o.value(QStringLiteral("说明")).toString(),
             o.value(QStringLiteral("格律")).toString(), o.value(QStringLiteral("例词")).toString());
}

// Every name a title may need: its own names, the related tunes' names.
QSet<QByteArray> namesFor(const QString &title)
{
    QSet<QByteArray> wanted;
    for (const QString &n : tuneNamesOf(title)) {
        wanted.insert(n.toUtf8());
        for (const QString &r : relatedNames(n))
            wanted.insert(r.toUtf8());
    }
    return wanted;
}

}  // namespace

TuneBook TuneBook::fromFormsFile(const QString &path, const QString &title, const QSet<QByteArray> &moreNames)
{
    TuneBook book;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return book;
    // Mapped rather than read: one check looks at a few lines of it.
    const qint64 size = f.size();
    const uchar *mapped = size > 0 ? f.map(0, size) : nullptr;
    const QByteArray read = mapped ? QByteArray() : f.readAll();
    const std::string_view all = mapped ? std::string_view(reinterpret_cast<const char *>(mapped), size_t(size))
                                        : std::string_view(read.constData(), size_t(read.size()));
    const auto eachLine = [&](auto &&with) {
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            if (end == std::string_view::npos)
                end = all.size();
            const std::string_view line = all.substr(at, end - at);
            at = end + 1;
            if (line.find_first_not_of(" \t\r") != std::string_view::npos)
                with(line);
        }
    };
    const auto add = [&](std::string_view line) {
        addFormLine(book, QByteArrayView(line.data(), qsizetype(line.size())));
    };
    if (title.isEmpty()) {
        eachLine(add);
        book.lendFreeTones();
        return book;
    }
    // The lines of the title's names, then those of the names these lines
    // give: every line's names read once, in one pass over the file.
    std::vector<std::string> asked;
    for (const QByteArray &n : namesFor(title) + moreNames)
        asked.push_back(n.toStdString());
    std::unordered_set<std::string_view> wanted(asked.cbegin(), asked.cend());
    struct Line {
        std::string_view text;
        bool named = false;   // the line opens with its names
        size_t namesEnd = 0;  // its names: lineNames[namesBegin, namesEnd)
    };
    std::vector<Line> lines;
    std::vector<std::string_view> lineNames, names;
    eachLine([&](std::string_view line) {
        const bool named = namesOfLine(line, names);
        lineNames.insert(lineNames.end(), names.cbegin(), names.cend());
        lines.push_back({line, named, lineNames.size()});
    });
    const auto mentions = [&](size_t begin, size_t end, const std::unordered_set<std::string_view> &set) {
        for (size_t i = begin; i < end; ++i)
            if (set.count(lineNames[i]))
                return true;
        return false;
    };
    std::unordered_set<std::string_view> further;
    for (size_t l = 0, begin = 0; l < lines.size(); begin = lines[l].namesEnd, ++l)
        if (lines[l].named && mentions(begin, lines[l].namesEnd, wanted))
            further.insert(lineNames.cbegin() + qsizetype(begin), lineNames.cbegin() + qsizetype(lines[l].namesEnd));
    wanted.merge(further);
    for (size_t l = 0, begin = 0; l < lines.size(); begin = lines[l].namesEnd, ++l)
        if (!lines[l].named || mentions(begin, lines[l].namesEnd, wanted))
            add(lines[l].text);
    book.lendFreeTones();
    return book;
}

namespace {

bool hasFreeTones(const TuneForm &f) { return f.symbols.contains(U'⊙'); }

// Where the sentences of a form end (at ，。 and the stanza's end, not at
// 、, which the two books mark differently) and where it rhymes (negative):
// two forms of one length and shape are one 体 as the two books read it.
QList<int> sentenceShape(const TuneForm &f)
{
    QList<int> shape;
    int n = 0;
    for (QChar ch : f.pattern) {
        const char32_t c = ch.unicode();
        if (c == U'○' || c == U'●' || c == U'⊙')
            ++n;
        else if (c == U'△' || c == U'▲')
            shape << -(++n);
        else if ((c == U'，' || c == U'。' || c == U'\n') && (shape.isEmpty() || shape.last() != n))
            shape << n;
    }
    return shape;
}

// Marks ⊙ in `form` where `donor` has it: place by place when the two are
// of one length and shape, otherwise clause by clause (the clauses of the
// two taken in order and paired where their lengths agree, the longest such
// pairing); a rhyme is never made free.  Marks in `paired` the clauses of
// `form` a clause of the donor was paired with.
void lendFreeTones(const TuneForm &donor, TuneForm &form, QList<bool> &paired)
{
    if (donor.symbols.size() == form.symbols.size() && sentenceShape(donor) == sentenceShape(form)) {
        for (qsizetype k = 0; k < form.symbols.size(); ++k)
            if (donor.symbols[k] == U'⊙' && (form.symbols[k] == U'○' || form.symbols[k] == U'●'))
                form.symbols[k] = U'⊙';
        paired.fill(true);
        return;
    }
    const qsizetype n = form.clauses.size(), m = donor.clauses.size();
    QList<int> best((n + 1) * (m + 1), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return best[i * (m + 1) + j]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = form.clauses[i].length == donor.clauses[j].length ? at(i + 1, j + 1) + 1
                                                                         : std::max(at(i + 1, j), at(i, j + 1));
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (form.clauses[i].length == donor.clauses[j].length && at(i, j) == at(i + 1, j + 1) + 1) {
            const FormClause &fc = form.clauses[i], &dc = donor.clauses[j];
            for (int k = 0; k < fc.length; ++k) {
                char32_t &mine = form.symbols[fc.start + k];
                if (donor.symbols[dc.start + k] == U'⊙' && (mine == U'○' || mine == U'●'))
                    mine = U'⊙';
            }
            paired[i] = true;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// A form that is only its example's tones, with no form of its tune to
// lend it free places in a clause (`paired` false): the first, third …
// character of such a clause of four or more (not its last) are taken as
// free, as the example's tones there prescribe nothing.
void freeOddPlaces(TuneForm &form, const QList<bool> &paired)
{
    for (qsizetype c = 0; c < form.clauses.size(); ++c) {
        const FormClause &fc = form.clauses[c];
        if (fc.length < 4 || paired[c])
            continue;
        for (int k = 0; k + 1 < fc.length; k += 2) {
            char32_t &s = form.symbols[fc.start + k];
            if (s == U'○' || s == U'●')
                s = U'⊙';
        }
    }
}

}  // namespace

void TuneBook::lendFreeTones()
{
    m_kept = std::make_shared<KeptForms>();
    // The free places as the books mark them, before any is lent.
    QList<bool> marked(m_forms.size());
    for (int i = 0; i < m_forms.size(); ++i)
        marked[i] = hasFreeTones(m_forms[i]);
    const QList<TuneForm> asMarked = m_forms;
    for (auto it = m_byName.cbegin(); it != m_byName.cend(); ++it) {
        // Every form of the tune under its own name or another name of
        // either book lends, not the related tunes (慢, 令 … are others).
        QList<int> donors;
        for (const auto &[i, priority] : formIndexes(it.key()))
            if (priority <= 1 && marked[i])
                donors << i;
        for (int i : it.value()) {
            // A form that marks its own takes those of the forms of its
            // length (the same 体 as the other book reads it); a form that
            // marks none, those of every form, and the odd places in the
            // clauses none of them pairs with (in all when none lent any).
            QList<bool> paired(m_forms[i].clauses.size(), false);
            for (int d : std::as_const(donors))
                if (d != i && (!marked[i] || asMarked[d].symbols.size() == asMarked[i].symbols.size()))
                    composition::lendFreeTones(asMarked[d], m_forms[i], paired);
            if (marked[i])
                continue;
            if (!hasFreeTones(m_forms[i]))
                paired.fill(false);
            freeOddPlaces(m_forms[i], paired);
        }
    }
}

QString TuneBook::installedFormsFile()
{
    const QString dir = store::defaultReferenceDir();
    if (dir.isEmpty())
        return {};
    const QString path = QDir(dir).filePath(QStringLiteral("词谱各体.jsonl"));
    return QFileInfo(path).isFile() ? path : QString();
}

namespace {

struct KeptBook {
    const store::Store *store = nullptr;
    const void *connection = nullptr;
    std::string file;
    QString signature;
    QString lastChange;  // the database's change counters when the signature was read
    TuneBook book;
};

// What changes when any connection writes the database: its data version
// (other connections) and this connection's own changes.  Cheaper than the
// signature, which reads all of poemcp.
QString changeCounters(store::Store &st)
{
    if (!st.db().handle())
        return {};
    store::Statement s = st.db().prepare(QStringLiteral("PRAGMA data_version"), nullptr, false);
    bool found = false;
    if (!s.isValid() || s.readRow(found).failed() || !found)
        return {};
    return s.text(0) + QLatin1Char('/') + QString::number(sqlite3_total_changes64(st.db().handle())) +
           (st.settings().showDeleted() ? QStringLiteral("+") : QString());
}

std::vector<std::unique_ptr<KeptBook>> &keptBooks()
{
    static std::vector<std::unique_ptr<KeptBook>> kept;
    return kept;
}

QString bookSignature(store::Store &st)
{
    store::Statement s =
        st.db().prepare(QStringLiteral("SELECT count(*), total(length(\"格律\")), max(rowid), total(_del) FROM poemcp"),
                        nullptr, false);
    bool found = false;
    if (!s.isValid() || s.readRow(found).failed() || !found)
        return {};
    return s.text(0) + QLatin1Char('/') + s.text(1) + QLatin1Char('/') + s.text(2) + QLatin1Char('/') + s.text(3);
}

// Adds the forms of poemcp for the tunes `b` does not hold already (the
// user's own tunes): of them all, or of those that may belong to `names`.
struct StoredTune {
    QString name, description, pattern;
};

// The records of poemcp: all, or those that may belong to `names`.
QList<StoredTune> storedTunes(store::Store &st, const QSet<QByteArray> *names)
{
    QList<StoredTune> out;
    if (names && names->isEmpty())
        return out;
    QString sql = QStringLiteral("SELECT \"词牌名\", \"说明\", \"格律\" FROM poemcp");
    if (!st.settings().showDeleted())
        sql += QStringLiteral(" WHERE _del = 0");
    sql += QStringLiteral(" ORDER BY rowid");
    store::Statement s = st.db().prepare(sql, nullptr, false);
    if (!s.isValid())
        return out;
    // Only the records that may belong to the names: of one of them (the
    // name without blanks at either end), or with other names in the
    // description ("又名"), which can only give one of the names when it
    // holds that name; the texts are looked at as they are stored (UTF-8).
    std::vector<std::string_view> wanted;
    if (names)
        for (const QByteArray &n : *names)
            wanted.emplace_back(n.constData(), size_t(n.size()));
    const auto mayBelong = [&] {
        int bytes = 0;
        const char *raw = s.rawText(0, &bytes);
        std::string_view name(raw ? raw : "", size_t(bytes));
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (names->contains(QByteArray(name.data(), qsizetype(name.size()))))
            return true;
        raw = s.rawText(1, &bytes);
        const std::string_view description(raw ? raw : "", size_t(bytes));
        if (description.find("又名") == std::string_view::npos)
            return false;
        return std::any_of(wanted.cbegin(), wanted.cend(),
                           [&](std::string_view n) { return description.find(n) != std::string_view::npos; });
    };
    const auto belongs = [&](const StoredTune &t) {
        if (!names || names->contains(store::text::trimBlanks(t.name).toUtf8()))
            return true;
        for (const QString &a : aliasesInDescription(t.description))
            if (names->contains(store::text::trimBlanks(a).toUtf8()))
                return true;
        return false;
    };
    // A read that fails part way gives none of the stored tunes rather than some.
    if (s.forEachRow([&] {
             if (names && !mayBelong())
                 return;
             StoredTune t{s.text(0), s.text(1), s.text(2)};
             if (belongs(t))
                 out << t;
         }).failed())
        return {};
    return out;
}

// The records of poemcp added to the forms of the books: the user's own
// tunes and patterns (a pattern the books hold already is kept once) and
// the other names written in their descriptions.
void addStoredTunes(TuneBook &b, const QList<StoredTune> &tunes)
{
    for (const StoredTune &t : tunes)
        b.add(t.name, t.description, t.pattern);
}

// Every form of the installed forms file, read once.
const TuneBook &installedForms()
{
    static const TuneBook book = TuneBook::fromFormsFile(TuneBook::installedFormsFile());
    return book;
}

TuneBook loadBook(store::Store &st)
{
    TuneBook b = installedForms();
    addStoredTunes(b, storedTunes(st, nullptr));
    return b;
}

}  // namespace

const TuneBook &TuneBook::of(store::Store &st)
{
    auto &kept = keptBooks();
    const char *f = st.db().handle() ? sqlite3_db_filename(st.db().handle(), "main") : nullptr;
    const std::string file = f ? f : "";
    const QString counters = changeCounters(st);
    for (auto &k : kept) {
        if (k->store != &st || k->connection != st.db().handle() || k->file != file)
            continue;
        if (!counters.isEmpty() && k->lastChange == counters)
            return k->book;
        const QString signature = bookSignature(st) + (st.settings().showDeleted() ? QStringLiteral("+") : QString());
        if (k->signature != signature) {
            k->book = loadBook(st);
            k->signature = signature;
        }
        k->lastChange = counters;
        return k->book;
    }
    const QString signature = bookSignature(st) + (st.settings().showDeleted() ? QStringLiteral("+") : QString());
    auto k = std::make_unique<KeptBook>();
    k->store = &st;
    k->connection = st.db().handle();
    k->file = file;
    k->signature = signature;
    k->lastChange = counters;
    k->book = loadBook(st);
    kept.insert(kept.begin(), std::move(k));
    if (kept.size() > 4)
        kept.resize(4);
    return kept.front()->book;
}

TuneBook TuneBook::forTitle(store::Store &st, const QString &title)
{
    // The records of poemcp for the title's names first: the other names
    // they give lead to more lines of the forms file.  Added after the
    // books' forms, as TuneBook::of adds them.
    const QSet<QByteArray> names = namesFor(title);
    const QList<StoredTune> stored = storedTunes(st, &names);
    QSet<QByteArray> more;
    for (const StoredTune &t : stored) {
        more.insert(store::text::trimBlanks(t.name).toUtf8());
        for (const QString &a : aliasesInDescription(t.description))
            more.unite(namesFor(a));
    }
    TuneBook b = fromFormsFile(installedFormsFile(), title, more);
    addStoredTunes(b, stored);
    return b;
}

}  // namespace qinvera::composition

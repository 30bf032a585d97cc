#include "exchange/poemtext.h"

#include "store/text.h"

namespace qinvera::exchange {

namespace {

const QChar kFullStop(0x3002);  // 。

bool isBlank(QChar c) { return c == QLatin1Char(' '); }

QStringView trimmed(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

QStringView leftTrimmed(QStringView s)
{
    qsizetype a = 0;
    while (a < s.size() && isBlank(s[a]))
        ++a;
    return s.mid(a);
}

// The text after the first occurrence of a marker, trimmed; false when the
// marker is empty or absent.
bool afterMarker(QStringView line, const QString &marker, QStringView *rest)
{
    if (marker.isEmpty())
        return false;
    const qsizetype at = line.indexOf(marker);
    if (at < 0)
        return false;
    *rest = trimmed(line.mid(at + marker.size()));
    return true;
}

// Splits "a·b" at its first middle dot into trimmed parts; false without one.
bool splitAtDot(QStringView s, QString *before, QString *after)
{
    const qsizetype at = s.indexOf(kMiddleDot);
    if (at < 0)
        return false;
    *before = trimmed(s.left(at)).toString();
    *after = trimmed(s.mid(at + kMiddleDot.size())).toString();
    return true;
}

// A block's text: the marker line gives its first line, every further line
// of the block one more line.
void addBlockLine(QString &field, QStringView line)
{
    if (!field.isEmpty())
        field += QLatin1Char('\n');
    field += trimmed(line);
}

// A block that runs over several lines: the line with its marker starts it
// (the text after the marker its first line), and while `inBlock` every
// further line adds to it.  False when the line is neither.
bool takeBlockLine(QStringView line, const QString &marker, QString &field, bool &inBlock)
{
    QStringView rest;
    const bool starts = afterMarker(line, marker, &rest);
    if (!starts && !inBlock)
        return false;
    inBlock = true;
    if (starts)
        field = rest.toString();
    else
        addBlockLine(field, line);
    return true;
}

// Width of one UTF-16 unit sequence position: a surrogate pair is one
// double-byte character.
inline int unitsAt(QStringView s, qsizetype i)
{
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

}  // namespace

// ------------------------------------------------------------------- lines

LineReader::LineReader(QStringView text, int maxBytes) : m_text(text), m_max(maxBytes < 2 ? 2 : maxBytes) {}

bool LineReader::next(QStringView *line)
{
    if (m_rest.isNull()) {
        if (m_pos >= m_text.size())
            return false;
        const QChar *data = m_text.data();
        const qsizetype n = m_text.size();
        qsizetype end = m_pos;
        while (end < n && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r'))
            ++end;
        m_rest = m_text.mid(m_pos, end - m_pos);
        if (m_rest.isNull())
            m_rest = QStringView(data + m_pos, qsizetype(0));
        if (end < n && data[end] == QLatin1Char('\r') && end + 1 < n && data[end + 1] == QLatin1Char('\n'))
            ++end;
        m_pos = end + 1;
    }
    // Cut the line to the width: ASCII counts one byte, anything else two.
    qsizetype i = 0;
    int bytes = 0;
    const qsizetype n = m_rest.size();
    while (i < n) {
        const int w = m_rest[i].unicode() < 0x80 ? 1 : 2;
        if (bytes + w > m_max)
            break;
        bytes += w;
        i += unitsAt(m_rest, i);
    }
    *line = m_rest.left(i);
    if (i >= n)
        m_rest = QStringView();
    else
        m_rest = m_rest.mid(i);
    return true;
}

qsizetype LineReader::count(QStringView text, int maxBytes)
{
    LineReader r(text, maxBytes);
    QStringView l;
    qsizetype n = 0;
    while (r.next(&l))
        ++n;
    return n;
}

bool isBlankLine(QStringView line)
{
    for (QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

// --------------------------------------------------------- classical poems

ClassicalReader::ClassicalReader(const Markers &markers, const QString &chosenAuthor)
    : m_markers{store::text::trimBlanks(markers.title), store::text::trimBlanks(markers.author),
                store::text::trimBlanks(markers.annotation)},
      m_chosen(chosenAuthor)
{
    startPoem();
}

void ClassicalReader::startPoem()
{
    m_poem = TextPoem{};
    m_poem.author = m_chosen;
    m_poem.ownEra = m_erasAsWritten;
    m_inAnnotation = m_inImpressions = m_inSource = false;
    m_verbatimLines = 0;
}

QString &ClassicalReader::fieldInProgress()
{
    return m_inSource        ? m_poem.source
           : m_inImpressions ? m_poem.impressions
           : m_inAnnotation  ? m_poem.annotation
                             : m_poem.content;
}

void ClassicalReader::addVerbatim(QStringView text, bool continues)
{
    QString *field = &fieldInProgress();
    const bool content = field == &m_poem.content;
    if (continues && m_verbatimLines > 0) {
        *field += text;
    } else {
        // The first line taken as it stands replaces what the block's
        // marker line gave (written empty): the field is these lines.
        if (m_verbatimLines == 0)
            field->clear();
        else
            *field += QLatin1Char('\n');
        *field += text;
        ++m_verbatimLines;
    }
    if (content)
        m_poem.firstSentence = store::text::firstSentence(m_poem.content);
}

void ClassicalReader::addContent(QStringView line)
{
    if (m_poem.content.isEmpty()) {
        const qsizetype stop = line.indexOf(kFullStop);
        m_poem.firstSentence = (stop >= 0 ? trimmed(line.left(stop + 1)) : trimmed(line)).toString();
    }
    // One sentence per stored line: every piece that ends in "。" becomes a
    // line; what follows the last "。" runs on into the next content line.
    qsizetype from = 0;
    for (;;) {
        const qsizetype stop = line.indexOf(kFullStop, from);
        if (stop < 0)
            break;
        m_poem.content += leftTrimmed(line.mid(from, stop + 1 - from));
        m_poem.content += QLatin1Char('\n');
        from = stop + 1;
    }
    m_poem.content += trimmed(line.mid(from));
}

bool ClassicalReader::feed(QStringView line, TextPoem *done)
{
    if (line == kErasAsWritten) {
        m_erasAsWritten = m_poem.ownEra = true;
        return false;
    }
    if (line.startsWith(kAuthorNumber)) {
        m_poem.authorNumber = line.mid(kAuthorNumber.size()).toLongLong();
        return false;
    }
    if (line.startsWith(kExactTitle)) {
        m_poem.title = line.mid(kExactTitle.size()).toString();
        m_poem.exactTitle = true;
        return false;
    }
    if (line == kNoFinalBreak) {
        if (QString &field = fieldInProgress(); field.endsWith(QLatin1Char('\n')))
            field.chop(1);
        return false;
    }
    if (line.startsWith(kVerbatimLine) || line.startsWith(kVerbatimMore)) {
        addVerbatim(line.mid(2), line.startsWith(kVerbatimMore));
        return false;
    }
    if (isBlankLine(line))
        return false;
    bool completed = false;
    bool matched = false;
    QStringView rest;
    if (afterMarker(line, m_markers.title, &rest)) {
        matched = true;
        if (m_seenTitle) {
            if (done)
                *done = std::move(m_poem);
            startPoem();
            completed = true;
        }
        m_seenTitle = true;
        if (!splitAtDot(rest, &m_poem.genre, &m_poem.title))
            m_poem.title = rest.toString();
    }
    if (afterMarker(line, m_markers.author, &rest)) {
        matched = true;
        if (!splitAtDot(rest, &m_poem.era, &m_poem.author))
            m_poem.author = rest.toString();
    }
    // A block's marker ends the block in progress before the line is read:
    // a "GX" line inside a "CC" block starts the impressions and adds
    // nothing to the source.
    const bool startsSource = afterMarker(line, QStringLiteral("CC"), &rest);
    const bool startsImpressions = afterMarker(line, QStringLiteral("GX"), &rest);
    const bool startsAnnotation = afterMarker(line, m_markers.annotation, &rest);
    if (startsSource || startsImpressions || startsAnnotation) {
        m_inSource = m_inImpressions = m_inAnnotation = false;
        m_verbatimLines = 0;
    }
    if (takeBlockLine(line, QStringLiteral("CC"), m_poem.source, m_inSource)) {
        matched = true;
        m_inImpressions = m_inAnnotation = false;
    }
    if (takeBlockLine(line, QStringLiteral("GX"), m_poem.impressions, m_inImpressions)) {
        matched = true;
        m_inSource = m_inAnnotation = false;
    }
    if (takeBlockLine(line, m_markers.annotation, m_poem.annotation, m_inAnnotation)) {
        matched = true;
        m_inSource = m_inImpressions = false;
    }
    if (!matched)
        addContent(line);
    return completed;
}

TextPoem ClassicalReader::finish()
{
    TextPoem p = std::move(m_poem);
    startPoem();
    m_seenTitle = false;
    return p;
}

// ----------------------------------------------------------- members' poems

MemberReader::MemberReader(const Markers &markers, const QString &chosenMember, bool titleAfterContent)
    : m_markers{store::text::trimBlanks(markers.title), store::text::trimBlanks(markers.author),
                store::text::trimBlanks(markers.annotation)},
      m_chosen(chosenMember), m_titleAfter(titleAfterContent)
{
    startPoem();
}

void MemberReader::startPoem()
{
    const QString title = m_poem.title;  // kept: content after the last title takes it
    m_poem = TextPoem{};
    m_poem.title = title;
    m_poem.author = m_chosen;
    m_inAnnotation = false;
    m_contentSinceTitle = false;
}

bool MemberReader::feed(QStringView raw, TextPoem *done)
{
    if (isBlankLine(raw))
        return false;
    const QStringView line = trimmed(raw);
    bool completed = false;
    bool matched = false;
    QStringView rest;
    if (afterMarker(line, m_markers.title, &rest)) {
        matched = true;
        if (m_titleAfter) {
            m_poem.title = rest.toString();
            if (done)
                *done = m_poem;
            startPoem();
            completed = true;
        } else {
            if (m_seenTitle) {
                if (done)
                    *done = m_poem;
                startPoem();
                completed = true;
            }
            m_poem.title = rest.toString();
        }
        m_seenTitle = true;
    }
    if (afterMarker(line, m_markers.author, &rest)) {
        matched = true;
        m_poem.author = rest.toString();
    }
    if (takeBlockLine(line, m_markers.annotation, m_poem.annotation, m_inAnnotation))
        matched = true;
    if (!matched) {
        if (m_poem.content.isEmpty())
            m_poem.firstSentence = line.toString();
        m_poem.content += line;
        m_poem.content += QLatin1Char('\n');
        m_contentSinceTitle = true;
    }
    return completed;
}

bool MemberReader::finish(TextPoem *done)
{
    const bool store = !m_titleAfter || m_contentSinceTitle;
    if (store && done)
        *done = m_poem;
    m_poem = TextPoem{};
    startPoem();
    m_seenTitle = false;
    return store;
}

QString genreFromShape(QStringView content)
{
    static const QString marks = QStringLiteral("？。！（《》“”），");
    QList<int> lengths;
    for (const QString &line : store::text::memoLines(content, 1 << 30)) {
        int n = 0;
        for (char32_t c : line.toUcs4())
            if (c >= 0x80 && !(c < 0x10000 && marks.contains(QChar(char16_t(c)))))
                ++n;
        lengths << n;
    }
    if (lengths.isEmpty())
        return QString();
    for (int n : lengths)
        if (n != lengths.first())
            return QStringLiteral("词");
    const int lines = int(lengths.size()), chars = lengths.first();
    if (lines == 4 && chars == 5)
        return QStringLiteral("五绝");
    if (lines == 4 && chars == 7)
        return QStringLiteral("七绝");
    if (lines == 8 && chars == 5)
        return QStringLiteral("五律");
    if (lines == 8 && chars == 7)
        return QStringLiteral("七律");
    return QString();
}

// ------------------------------------------------------------------ writing

namespace {

QString genreAndTitle(const PoemFields &p, bool readBack)
{
    const QString genre = store::text::trimBlanks(p.genre);
    const QString title = store::text::trimBlanks(p.title);
    // A title that holds "·" itself keeps an empty genre in front, so that
    // reading the line back does not take its first part for the genre.
    if (genre.isEmpty() && !(readBack && title.contains(kMiddleDot)))
        return title;
    return genre + kMiddleDot + title;
}

QString eraAndAuthor(const PoemFields &p)
{
    // The author padded to 8 bytes, the column the text files have always
    // had; a longer name goes on whole (readers take the rest of the line).
    const QString author = store::text::rtrimBlanks(p.author);
    const int w = store::text::width(author);
    return store::text::trimBlanks(p.era) + kMiddleDot + (w < 8 ? author + QString(8 - w, QLatin1Char(' ')) : author);
}

// The lines of a poem in the classical form, each field as it stands.
QStringList plainLines(const PoemFields &p, bool markers)
{
    QStringList out;
    out << (markers ? QStringLiteral(">") : QString()) + QString(13, QLatin1Char(' ')) + genreAndTitle(p, markers);
    out << (markers ? QStringLiteral("ZZ") : QString()) + QString(38, QLatin1Char(' ')) + eraAndAuthor(p);
    out << QString();
    out << p.content;
    const struct {
        const QString &text;
        const char *marker;
    } blocks[] = {{p.annotation, "ZS"}, {p.impressions, "GX"}, {p.source, "CC"}};
    for (const auto &b : blocks) {
        if (b.text.isEmpty())
            continue;
        out << QString();
        out << (markers ? QLatin1String(b.marker) : QLatin1String()) + b.text;
    }
    out << QString();
    return out;
}

// A field's text as lines taken as they stand, each at most a line's width
// (a longer line goes on in "\+" pieces, never cut inside a character).
void addVerbatimLines(QStringList &out, const QString &text)
{
    constexpr int kPieceBytes = kClassicalLineWidth - 24;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QStringView rest(line);
        QString mark = kVerbatimLine;
        do {
            qsizetype i = 0;
            int bytes = 0;
            while (i < rest.size()) {
                const int w = rest[i].unicode() < 0x80 ? 1 : 2;
                if (bytes + w > kPieceBytes)
                    break;
                bytes += w;
                i += unitsAt(rest, i);
            }
            out << mark + rest.left(i).toString();
            rest = rest.mid(i);
            mark = kVerbatimMore;
        } while (!rest.isEmpty());
    }
}

// Which fields of a poem written plainly come back otherwise when read:
// title, content, annotation, impressions, source.
struct ReadBack {
    bool title = true, content = true, annotation = true, impressions = true, source = true;
    // The content reads back plainly but for the line break the re-flow
    // puts after its last "。".
    bool contentBreak = false;
};

// How `written` reads back against the poem it was written from.
ReadBack readBack(const QStringList &written, const PoemFields &p)
{
    const QString text = joinForFile(written);
    ClassicalReader reader{Markers{}};
    LineReader lines(text, kClassicalLineWidth);
    QStringView line;
    TextPoem got;
    bool split = false;
    while (lines.next(&line))
        split = reader.feed(line, &got) || split;
    got = reader.finish();
    // A text that starts a second poem (a title marker in it) never reads back.
    ReadBack r;
    r.title = got.title == p.title;
    r.content = !split && got.content == p.content;
    r.contentBreak = !split && !r.content && got.content.size() == p.content.size() + 1 &&
                     got.content.endsWith(QLatin1Char('\n')) && got.content.startsWith(p.content);
    r.annotation = !split && got.annotation == p.annotation;
    r.impressions = !split && got.impressions == p.impressions;
    r.source = !split && got.source == p.source;
    return r;
}

bool whole(const ReadBack &r) { return r.title && r.content && r.annotation && r.impressions && r.source; }

// The importable lines of a poem: the fields that `plain` says read back
// written plainly, the others as lines taken as they stand.
QStringList importableLines(const PoemFields &p, const ReadBack &plain)
{
    QStringList out;
    out << QStringLiteral(">") + QString(13, QLatin1Char(' ')) + genreAndTitle(p, true);
    if (!plain.title)
        out << kExactTitle + p.title;
    out << QStringLiteral("ZZ") + QString(38, QLatin1Char(' ')) + eraAndAuthor(p);
    if (p.authorNumber)
        out << kAuthorNumber + QString::number(p.authorNumber);
    out << QString();
    if (plain.content || plain.contentBreak) {
        out << p.content;
        if (plain.contentBreak)
            out << kNoFinalBreak;
    } else {
        addVerbatimLines(out, p.content);
    }
    const struct {
        const QString &text;
        const char *marker;
        bool plain;
    } blocks[] = {{p.annotation, "ZS", plain.annotation},
                  {p.impressions, "GX", plain.impressions},
                  {p.source, "CC", plain.source}};
    for (const auto &b : blocks) {
        if (b.text.isEmpty())
            continue;
        out << QString();
        if (b.plain) {
            out << QLatin1String(b.marker) + b.text;
        } else {
            out << QLatin1String(b.marker);
            addVerbatimLines(out, b.text);
        }
    }
    out << QString();
    return out;
}

}  // namespace

QStringList poemLines(const PoemFields &p, TextLayout layout)
{
    if (layout == TextLayout::Catalogue) {
        QString left = genreAndTitle(p, false);
        const int w = store::text::width(left);
        if (w < 90)
            left += QString(90 - w, QLatin1Char(' '));
        return {left + eraAndAuthor(p)};
    }
    if (layout != TextLayout::Importable)
        return plainLines(p, false);
    // The importable form reads back as stored: a field the plain form
    // would change is written as lines taken as they stand.
    const QStringList plainForm = plainLines(p, true);
    const ReadBack plain = readBack(plainForm, p);
    if (whole(plain) && !p.authorNumber)
        return plainForm;
    const QStringList out = importableLines(p, plain);
    // A field left plain may still read otherwise beside one taken as it
    // stands (a block's line that holds another block's marker): then every
    // field is taken as it stands.
    if (whole(readBack(out, p)))
        return out;
    ReadBack none;
    none.title = none.content = none.annotation = none.impressions = none.source = false;
    return importableLines(p, none);
}

QStringList catalogueTrailer(const QString &condition, qint64 count)
{
    return {
        QString(100, QLatin1Char('-')),
        QStringLiteral("此目录由【Qinvera】生成，符合条件：\u3000%1\u3000的作品共有%2首。").arg(condition).arg(count)};
}

QString joinForFile(const QStringList &lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size + size / 16);
    for (const QString &l : lines) {
        out += QLatin1String("\r\n");
        for (qsizetype i = 0; i < l.size(); ++i) {
            const QChar c = l[i];
            if (c == QLatin1Char('\r')) {
                out += QLatin1String("\r\n");
                if (i + 1 < l.size() && l[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else if (c == QLatin1Char('\n')) {
                out += QLatin1String("\r\n");
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace qinvera::exchange

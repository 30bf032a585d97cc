// libFuzzer target: no bytes may crash the text-file reader.  The bytes are
// decoded as a text file is (UTF-8 or GB18030), cut into lines and read by
// both readers; every line keeps to its width, the line count agrees with
// the lines given, and no stored field keeps a carriage return.
#include <cstdint>
#include <cstdlib>

#include "exchange/poemtext.h"
#include "store/text.h"
#include "store/textfile.h"

using namespace qinvera;
using namespace qinvera::exchange;

namespace {

void check(const TextPoem &p)
{
    for (const QString *f : {&p.title, &p.genre, &p.author, &p.era, &p.content, &p.annotation, &p.impressions,
                             &p.source, &p.firstSentence})
        if (f->contains(QLatin1Char('\r')))
            std::abort();
}

void readAll(const QString &text, int width, bool members)
{
    LineReader lines(text, width);
    ClassicalReader classical(Markers{});
    MemberReader member(Markers{QStringLiteral(">"), QStringLiteral("ZZ"), QStringLiteral("ZS")}, QString(), members);
    QStringView line;
    qsizetype n = 0;
    TextPoem done;
    while (lines.next(&line)) {
        ++n;
        if (store::text::width(line) > width || line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
        if (classical.feed(line, &done))
            check(done);
        if (member.feed(line, &done))
            check(done);
    }
    if (n != LineReader::count(text, width))
        std::abort();
    const TextPoem last = classical.finish();
    check(last);
    if (member.finish(&done))
        check(done);
    genreFromShape(last.content);
    // Whatever was read can be written again.
    const PoemFields f{last.genre,   last.title,      last.era,         last.author,
                       last.content, last.annotation, last.impressions, last.source};
    const QString written = joinForFile(poemLines(f, TextLayout::Importable));
    if (written.isEmpty())
        std::abort();
    // ... and reads back as it was, field by field, while the title and
    // author lines hold no marker and no dot of their own (those lines are
    // read for markers and split at the dot).
    for (const QString *h : {&f.title, &f.author, &f.genre, &f.era})
        for (const char *m : {">", "ZZ", "ZS", "GX", "CC", "\u00B7"})
            if (h->contains(QString::fromUtf8(m)))
                return;
    ClassicalReader again(Markers{});
    LineReader back(written, kClassicalLineWidth);
    QStringView l;
    while (back.next(&l))
        if (again.feed(l, &done))
            std::abort();  // one poem stays one poem
    const TextPoem b = again.finish();
    if (b.title != f.title || b.content != f.content || b.annotation != f.annotation ||
        b.impressions != f.impressions || b.source != f.source)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = store::decodeText(bytes);
    readAll(text, kClassicalLineWidth, false);
    readAll(text, kMemberLineWidth, true);
    readAll(text, 7, false);  // narrow lines cut inside long text
    return 0;
}

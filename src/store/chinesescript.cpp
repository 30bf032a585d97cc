#include "store/chinesescript.h"

#include <QStringList>
#include <algorithm>
#include <opencc/opencc.h>

#include "store/traditionalkeys.h"

namespace qinvera::store::script {

namespace {

// One OpenCC converter, opened on first use by its thread.
class Converter {
public:
    explicit Converter(const char *config)
    {
        opencc_t h = opencc_open(config);
        if (h == reinterpret_cast<opencc_t>(-1))
            h = opencc_open((QByteArrayLiteral("/usr/share/opencc/") + config).constData());
        if (h != reinterpret_cast<opencc_t>(-1))
            m_handle = h;
    }
    ~Converter()
    {
        if (m_handle)
            opencc_close(static_cast<opencc_t>(m_handle));
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return m_handle != nullptr; }
    QString convert(const QString &text)
    {
        if (!m_handle || text.isEmpty())
            return text;
        // OpenCC answers a NUL-terminated text: a text holding NULs is
        // converted piece by piece.
        if (text.contains(QChar(0))) {
            QStringList pieces = text.split(QChar(0));
            for (QString &p : pieces)
                p = convert(p);
            return pieces.join(QChar(0));
        }
        const QByteArray utf8 = text.toUtf8();
        char *out = opencc_convert_utf8(static_cast<opencc_t>(m_handle), utf8.constData(), size_t(utf8.size()));
        if (!out)
            return text;
        const QString r = QString::fromUtf8(out);
        opencc_convert_utf8_free(out);
        return r;
    }

private:
    void *m_handle = nullptr;
};

bool hasHan(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80 || c.isSurrogate())
            return true;
    return false;
}

// Texts up to this length are looked up in the table of t2s's keys before
// the converter is opened; longer ones (poems being imported) go to the
// converter, opened once for the many.
constexpr qsizetype kLookedUpLength = 64;

}  // namespace

bool t2sMayChange(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (std::binary_search(std::begin(t2skeys::kCharacters), std::end(t2skeys::kCharacters), c))
            return true;
    }
    for (const char16_t *p : t2skeys::kPhrases)
        if (text.contains(QString::fromUtf16(p)))
            return true;
    return false;
}

QString toSimplified(const QString &text)
{
    if (!hasHan(text) || (text.size() <= kLookedUpLength && !t2sMayChange(text)))
        return text;
    thread_local Converter t2s("t2s.json");
    return t2s.convert(text);
}

QString toTraditional(const QString &text)
{
    if (!hasHan(text))
        return text;
    thread_local Converter s2t("s2t.json");
    return s2t.convert(text);
}

bool available()
{
    thread_local Converter t2s("t2s.json");
    return t2s.ok();
}

}  // namespace qinvera::store::script

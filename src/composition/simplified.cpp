#include "composition/simplified.h"

#include <opencc/opencc.h>

namespace qinvera::composition {

namespace {

class Converter {
public:
    Converter()
    {
        opencc_t h = opencc_open("t2s.json");
        if (h == reinterpret_cast<opencc_t>(-1))
            h = opencc_open("/usr/share/opencc/t2s.json");
        if (h != reinterpret_cast<opencc_t>(-1))
            m_handle = h;
    }
    ~Converter()
    {
        if (m_handle)
            opencc_close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    QString convert(const QString &text) const
    {
        if (!m_handle || text.isEmpty())
            return text;
        const QByteArray utf8 = text.toUtf8();
        char *out = opencc_convert_utf8(m_handle, utf8.constData(), size_t(utf8.size()));
        if (!out)
            return text;
        const QString r = QString::fromUtf8(out);
        opencc_convert_utf8_free(out);
        return r;
    }

private:
    opencc_t m_handle = nullptr;
};

}  // namespace

QString simplifiedText(const QString &text)
{
    thread_local const Converter converter;
    return converter.convert(text);
}

}  // namespace qinvera::composition

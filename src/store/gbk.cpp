#include "store/gbk.h"

#include <iconv.h>

#include "store/sqliteapi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace qinvera::store::gbk {

namespace {

struct Tables {
    std::vector<uint16_t> toGbk;    // indexed by BMP code point
    std::vector<char32_t> fromGbk;  // indexed by GBK code
};

const Tables &tables()
{
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.toGbk.assign(0x10000, 0);
        t.fromGbk.assign(0x10000, 0);
        for (uint32_t c = 0; c < 0x80; ++c) {
            t.toGbk[c] = uint16_t(c);
            t.fromGbk[c] = c;
        }
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        if (cd == iconv_t(-1))
            return;
        for (uint32_t hi = 0x81; hi <= 0xFE; ++hi) {
            for (uint32_t lo = 0x40; lo <= 0xFE; ++lo) {
                if (lo == 0x7F)
                    continue;
                char in[2] = {char(hi), char(lo)};
                char out[8];
                char *pin = in, *pout = out;
                size_t nin = 2, nout = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &pin, &nin, &pout, &nout) == size_t(-1) || nout != 4)
                    continue;
                const uint32_t cp =
                    uint8_t(out[0]) | uint8_t(out[1]) << 8 | uint8_t(out[2]) << 16 | uint32_t(uint8_t(out[3])) << 24;
                const uint16_t code = uint16_t(hi << 8 | lo);
                if (cp < 0x10000 && cp >= 0x80 && t.toGbk[cp] == 0) {
                    t.toGbk[cp] = code;
                    t.fromGbk[code] = cp;
                }
            }
        }
        iconv_close(cd);
    });
    return t;
}

inline uint32_t keyOf(const Tables &t, char32_t c)
{
    if (c < 0x10000) {
        const uint16_t g = t.toGbk[c];
        if (g != 0 || c == 0)
            return g;
    }
    return 0x10000u + c;
}

// Decodes one UTF-8 sequence; advances i.  Malformed bytes count as themselves.
inline char32_t nextUtf8(const unsigned char *s, int n, int &i)
{
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = (b >= 0xF0) ? 4 : (b >= 0xE0) ? 3 : (b >= 0xC0) ? 2 : 1;
    if (len == 1 || i + len > n) {
        ++i;
        return 0xDC00 + b;  // lone byte: an unassigned surrogate slot
    }
    char32_t c = b & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (s[i + k] & 0x3F);
    i += len;
    return c;
}

int collate(void *, int na, const void *a, int nb, const void *b)
{
    return compareUtf8(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

}  // namespace

uint32_t sortKey(char32_t c) { return keyOf(tables(), c); }

uint16_t codeOf(char32_t c)
{
    if (c >= 0x10000)
        return 0;
    return tables().toGbk[c];
}

char32_t charOf(uint16_t code) { return tables().fromGbk[code]; }

int compareUtf8(const char *a, int na, const char *b, int nb)
{
    // Keys are one-to-one with characters, so the order is decided by the
    // first character in which the texts differ: skip the common bytes, back
    // up to the start of that character, and compare the two keys.
    const auto *sa = reinterpret_cast<const unsigned char *>(a);
    const auto *sb = reinterpret_cast<const unsigned char *>(b);
    const int n = std::min(na, nb);
    int p = 0;
    while (p < n && sa[p] == sb[p])
        ++p;
    if (p == n)
        return na == nb ? 0 : (na < nb ? -1 : 1);
    while (p > 0 && (sa[p] & 0xC0) == 0x80)
        --p;
    const Tables &t = tables();
    int i = p, j = p;
    const uint32_t ka = keyOf(t, nextUtf8(sa, na, i));
    const uint32_t kb = keyOf(t, nextUtf8(sb, nb, j));
    if (ka != kb)
        return ka < kb ? -1 : 1;
    // Only malformed bytes can decode alike; fall back to the byte order.
    return std::memcmp(sa + p, sb + p, size_t(std::min(na, nb) - p)) < 0 ? -1 : 1;
}

bool registerCollation(sqlite3 *db)
{
    tables();
    return sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, &collate) == SQLITE_OK;
}

}  // namespace qinvera::store::gbk

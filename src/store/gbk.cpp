#include "store/gbk.h"

#include "store/gbkmap.h"
#include "store/sqliteapi.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace qinvera::store::gbk {

namespace {

constexpr uint32_t kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;

// The place of a two-byte code in kGbkChars, -1 when it is none.
inline int indexOf(uint16_t code)
{
    const uint32_t hi = code >> 8, lo = code & 0xFF;
    if (hi < kFirstLead || hi > kLastLead || lo < kFirstTrail || lo > kLastTrail || lo == 0x7F)
        return -1;
    return int((hi - kFirstLead) * kGbkSecondBytes + (lo - kFirstTrail) - (lo > 0x7F ? 1 : 0));
}

struct Tables {
    uint16_t toGbk[0x10000];  // indexed by BMP code point
};

// The code of every character, from the compiled-in table, made at the
// first use.
const Tables &tables()
{
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        for (uint32_t c = 0; c < 0x80; ++c)
            t.toGbk[c] = uint16_t(c);
        int i = 0;
        for (uint32_t hi = kFirstLead; hi <= kLastLead; ++hi)
            for (uint32_t lo = kFirstTrail; lo <= kLastTrail; ++lo) {
                if (lo == 0x7F)
                    continue;
                const char16_t cp = kGbkChars[i++];
                if (cp != 0)
                    t.toGbk[cp] = uint16_t(hi << 8 | lo);
            }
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

char32_t charOf(uint16_t code)
{
    if (code < 0x80)
        return code;
    const int i = indexOf(code);
    return i < 0 ? 0 : kGbkChars[i];
}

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

namespace {

// The function the catalogue's write guards call: it does nothing, and its
// being there tells that the collation is the real one.
void writeGuard(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_null(context); }

}  // namespace

bool registerCollation(sqlite3 *db)
{
    return sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, &collate) == SQLITE_OK &&
           sqlite3_create_function(db, kWriteGuardFunction, 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &writeGuard, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace qinvera::store::gbk

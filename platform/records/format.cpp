#include "platform/records/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace kv {

// ================================================================ edit descriptors

namespace {

// Longest text an edit can produce before it is fitted into its field: the 309 integer digits of the
// largest double, the point and up to kMaxDecimals + kMaxScale decimals.
constexpr int kMaxDecimals = 400;
constexpr int kMaxScale = 99;
constexpr int kMaxWidth = 32767;
constexpr std::size_t kCoreSize = 1024;

struct Core {
    char text[kCoreSize];
    int len = 0;
    bool fits = true; // false: the value cannot be shown in this form at all (asterisks)
    void put(char c) { text[len++] = c; }
    void put(const char* p, int n) {
        if (n <= 0) return;
        std::memcpy(text + len, p, static_cast<std::size_t>(n));
        len += n;
    }
    void fill(char c, int n) {
        std::memset(text + len, c, static_cast<std::size_t>(n));
        len += n;
    }
};

// Sign shown before a number: '-' for negatives, '+' when plus signs are asked for, else none.
char sign_char(bool negative, bool plus) {
    return negative ? '-' : (plus ? '+' : 0);
}

// Infinity and NaN in the shape of the field.
void special(Core& c, double v, int w, bool plus) {
    if (std::isnan(v)) {
        c.put("NaN", 3);
        return;
    }
    const char s = sign_char(std::signbit(v), plus);
    const bool full = w <= 0 || w >= (s ? 9 : 8);
    if (s) c.put(s);
    if (full)
        c.put("Infinity", 8);
    else
        c.put("Inf", 3);
}

// Writes `c` right-justified into `dst` of width w, or w asterisks when it does not fit.
void fit(char* dst, int w, const Core& c) {
    if (!c.fits || c.len > w) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return;
    }
    std::memset(dst, ' ', static_cast<std::size_t>(w - c.len));
    std::memcpy(dst + (w - c.len), c.text, static_cast<std::size_t>(c.len));
}

// True when a (> 0, finite) lies exactly half way between two multiples of 10^k, a = (N + 1/2) * 10^k.
// With a = m * 2^e (m odd) that holds exactly when e == k - 1 and, for k > 0, 5^k divides m.
bool is_tie(double a, int k) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (m == 0) return false;
    const int tz = std::countr_zero(m);
    m >>= tz;
    e += tz;
    if (e != k - 1) return false;
    if (k <= 0) return true;
    if (k > 22) return false; // 5^23 exceeds every 53-bit mantissa
    std::uint64_t p5 = 1;
    for (int i = 0; i < k; ++i)
        p5 *= 5;
    return m % p5 == 0;
}

// std::to_chars of a >= 0 with `prec` digits after the point, fixed or scientific, rounded half away
// from zero: the conversion itself rounds a value exactly half way to even (0.125 to "0.12"), so such
// a value is converted with one more digit, which is exact and ends in 5, and rounded up by hand.
std::to_chars_result to_chars_away(char* first, char* last, double a, std::chars_format fmt, int prec) {
    const auto r = std::to_chars(first, last, a, fmt, prec);
    if (r.ec != std::errc() || a == 0.0 || !std::isfinite(a)) return r;
    const bool sci = fmt == std::chars_format::scientific;
    auto exponent_of = [](const char* e, const char* end) { // e points at 'e'
        int x = 0;
        for (const char* q = e + 2; q < end; ++q)
            x = x * 10 + (*q - '0');
        return e[1] == '-' ? -x : x;
    };
    const int exp = sci ? exponent_of(std::find(first, r.ptr, 'e'), r.ptr) : 0;
    if (!is_tie(a, sci ? exp - prec : -prec)) return r;
    char tmp[kCoreSize];
    const auto r2 = std::to_chars(tmp, tmp + sizeof tmp, a, fmt, prec + 1);
    if (r2.ec != std::errc()) return r;
    const char* end = sci ? std::find(tmp, r2.ptr, 'e') : r2.ptr;
    int exact_exp = sci ? exponent_of(end, r2.ptr) : 0;
    // The kept digits without the point; end - 1 is the exact trailing 5.
    char dig[kCoreSize];
    int nd = 0;
    int int_digits = 0;
    bool seen_point = false;
    for (const char* q = tmp; q < end - 1; ++q) {
        if (*q == '.') {
            seen_point = true;
            continue;
        }
        dig[nd++] = *q;
        if (!seen_point) ++int_digits;
    }
    int i = nd - 1;
    while (i >= 0 && dig[i] == '9')
        dig[i--] = '0';
    if (i >= 0) {
        ++dig[i];
    } else if (sci) {
        dig[0] = '1'; // 9.95 becomes 1.00 with the next exponent
        ++exact_exp;
    } else {
        std::memmove(dig + 1, dig, static_cast<std::size_t>(nd));
        dig[0] = '1';
        ++nd;
        ++int_digits;
    }
    const int lead = sci ? 1 : int_digits;
    if (last - first < nd + 8) return r;
    char* o = first;
    std::memcpy(o, dig, static_cast<std::size_t>(lead));
    o += lead;
    if (prec > 0) {
        *o++ = '.';
        std::memcpy(o, dig + lead, static_cast<std::size_t>(nd - lead));
        o += nd - lead;
    }
    if (sci) {
        *o++ = 'e';
        *o++ = exact_exp < 0 ? '-' : '+';
        const int ax = exact_exp < 0 ? -exact_exp : exact_exp;
        if (ax >= 100) *o++ = static_cast<char>('0' + ax / 100);
        *o++ = static_cast<char>('0' + ax / 10 % 10);
        *o++ = static_cast<char>('0' + ax % 10);
    }
    return {o, std::errc()};
}

// The decimal digits of |v| rounded to n >= 1 significant digits, and the exponent x such that
// |v| = 0.d1d2...dn * 10^x. Zero gives n zeros and x = 0.
int significant(double v, int n, char* digits) {
    if (v == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(n));
        return 0;
    }
    char buf[kCoreSize];
    const auto r = to_chars_away(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
    // buf holds "d.ddddde+xx" (no point when n == 1).
    const char* p = buf;
    digits[0] = *p++;
    if (*p == '.') ++p;
    std::memcpy(digits + 1, p, static_cast<std::size_t>(n - 1));
    p += n - 1;
    ++p; // 'e'
    const bool neg = *p == '-';
    ++p;
    int x = 0;
    for (; p < r.ptr; ++p)
        x = x * 10 + (*p - '0');
    return (neg ? -x : x) + 1;
}

// Ew.d, Dw.d, Ew.dEe (e > 0) with scale factor k; ES when `es`.
void core_e(Core& c, double v, int w, int d, int e, char letter, int k, bool plus, bool es) {
    if (!std::isfinite(v)) {
        special(c, v, w, plus);
        return;
    }
    if (es) k = 1;
    int nsig;
    if (k <= 0)
        nsig = d + k;
    else
        nsig = k < d + 2 ? d + 1 : 0;
    if (nsig < 1 || d < 0) {
        c.fits = false;
        return;
    }
    char digits[kMaxDecimals + kMaxScale + 2];
    const int x = significant(v, nsig, digits) - (v == 0.0 ? 0 : k);
    const char s = sign_char(std::signbit(v) && v != 0.0, plus);

    // Exponent text: letter, sign and two digits; a three-digit exponent drops the letter. With Ee
    // the letter and e digits, asterisks when the exponent needs more.
    char ex[16];
    int exn = 0;
    const int ax = x < 0 ? -x : x;
    if (e > 0) {
        int lim = 1;
        for (int i = 0; i < e && i < 6; ++i)
            lim *= 10;
        if (ax >= lim) {
            c.fits = false;
            return;
        }
        ex[exn++] = letter;
        ex[exn++] = x < 0 ? '-' : '+';
        for (int i = e - 1, a = ax; i >= 0; --i, a /= 10)
            ex[exn + i] = static_cast<char>('0' + a % 10);
        exn += e;
    } else if (ax <= 99) {
        ex[exn++] = letter;
        ex[exn++] = x < 0 ? '-' : '+';
        ex[exn++] = static_cast<char>('0' + ax / 10);
        ex[exn++] = static_cast<char>('0' + ax % 10);
    } else if (ax <= 999) {
        ex[exn++] = x < 0 ? '-' : '+';
        ex[exn++] = static_cast<char>('0' + ax / 100);
        ex[exn++] = static_cast<char>('0' + ax / 10 % 10);
        ex[exn++] = static_cast<char>('0' + ax % 10);
    } else {
        c.fits = false;
        return;
    }

    if (s) c.put(s);
    if (k <= 0) {
        // 0.{|k| zeros}{digits}; the leading zero goes when the field is one character short.
        const int need = (s ? 1 : 0) + 2 + d + exn;
        if (need <= w || w <= 0) c.put('0');
        c.put('.');
        c.fill('0', -k);
        c.put(digits, nsig);
    } else {
        c.put(digits, k);
        c.put('.');
        c.put(digits + k, nsig - k);
    }
    c.put(ex, exn);
}

// Fw.d with scale factor k (the value is shown multiplied by 10^k).
void core_f(Core& c, double v, int w, int d, int k, bool plus) {
    if (!std::isfinite(v)) {
        special(c, v, w, plus);
        return;
    }
    char buf[kCoreSize];
    const double a = std::fabs(v);
    std::to_chars_result r{};
    int shift = 0; // decimal places the point moves right after conversion
    if (k == 0) {
        r = to_chars_away(buf, buf + sizeof buf, a, std::chars_format::fixed, d);
    } else if (d + k >= 0) {
        r = to_chars_away(buf, buf + sizeof buf, a, std::chars_format::fixed, d + k);
        shift = k;
    } else {
        // The rounding position lies left of the units: scale first (rare, not exact to the last bit).
        const long double scaled = static_cast<long double>(a) * std::pow(10.0L, k);
        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(scaled), std::chars_format::fixed, d);
    }
    if (r.ec != std::errc()) {
        c.fits = false;
        return;
    }
    // Split into integer and fraction digits, then move the point by `shift`.
    const char* dot = std::find(buf, r.ptr, '.');
    std::string_view ip(buf, static_cast<std::size_t>(dot - buf));
    std::string_view fp = dot < r.ptr ? std::string_view(dot + 1, static_cast<std::size_t>(r.ptr - dot - 1))
                                      : std::string_view(r.ptr, 0);
    char ibuf[kCoreSize];
    char fbuf[kCoreSize];
    if (shift > 0) {
        std::memcpy(ibuf, ip.data(), ip.size());
        std::memcpy(ibuf + ip.size(), fp.data(), static_cast<std::size_t>(shift));
        ip = std::string_view(ibuf, ip.size() + static_cast<std::size_t>(shift));
        fp.remove_prefix(static_cast<std::size_t>(shift));
    } else if (shift < 0) {
        const auto n = static_cast<std::size_t>(-shift);
        const std::size_t pad = n > ip.size() ? n - ip.size() : 0;
        std::memset(fbuf, '0', pad);
        std::memcpy(fbuf + pad, ip.data() + (ip.size() - (n - pad)), n - pad);
        std::memcpy(fbuf + n, fp.data(), fp.size());
        fp = std::string_view(fbuf, n + fp.size());
        ip.remove_suffix(n - pad);
    }
    while (!ip.empty() && ip.front() == '0')
        ip.remove_prefix(1);
    // A negative value keeps its minus even when it rounds to zero (-0.001 in F5.2 is "-0.00"), so the
    // field still tells that the value lay below zero; negative zero is not below zero and has none.
    const char s = sign_char(v < 0, plus);
    const int need = (s ? 1 : 0) + static_cast<int>(ip.size()) + 1 + d;
    if (s) c.put(s);
    if (ip.empty()) {
        if (d == 0 || need + 1 <= w || w <= 0) c.put('0');
    } else {
        c.put(ip.data(), static_cast<int>(ip.size()));
    }
    c.put('.');
    c.put(fp.data(), static_cast<int>(fp.size()));
}

void core_i(Core& c, long long v, int m, bool plus) {
    unsigned long long a =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char digits[24];
    int n = 0;
    if (!(m == 0 && v == 0)) {
        do {
            digits[n++] = static_cast<char>('0' + a % 10);
            a /= 10;
        } while (a != 0);
    }
    const char s = sign_char(v < 0, plus);
    if (s && n > 0) c.put(s);
    if (m > n) {
        if (m > static_cast<int>(kCoreSize) - 2) {
            c.fits = false;
            return;
        }
        c.fill('0', m - n);
    }
    while (n > 0)
        c.put(digits[--n]);
}

// Gw.d of a real: F form with the exponent's width of blanks when 0.1 <= |v| < 10^d after rounding to
// d significant digits (and for zero), otherwise E form.
void core_g(Core& c, double v, int w, int d, int e, int k, bool plus) {
    if (!std::isfinite(v)) {
        special(c, v, w, plus);
        return;
    }
    const int n = e > 0 ? e + 2 : 4;
    int x = -1;
    if (d >= 1) {
        char digits[kMaxDecimals + 2];
        x = v == 0.0 ? 1 : significant(v, d, digits);
    }
    if (d >= 1 && x >= 0 && x <= d) {
        core_f(c, v, w > 0 ? w - n : 0, d - x, 0, plus);
        if (w > 0 && c.len > w - n) c.fits = false;
        c.fill(' ', n);
        return;
    }
    core_e(c, v, w, d, e, 'E', k, plus, false);
}

std::string to_field(const Core& c, int w) {
    if (w <= 0) w = c.fits ? c.len : 1;
    std::string out(static_cast<std::size_t>(w), ' ');
    fit(out.data(), w, c);
    return out;
}

} // namespace

std::string edit_i(long long v, int w, int m) {
    Core c;
    core_i(c, v, m, false);
    return to_field(c, w);
}

std::string edit_f(double v, int w, int d) {
    Core c;
    if (d < 0 || d > kMaxDecimals)
        c.fits = false;
    else
        core_f(c, v, w, d, 0, false);
    return to_field(c, w);
}

std::string edit_e(double v, int w, int d, char letter, int e) {
    Core c;
    if (d < 0 || d > kMaxDecimals || w <= 0)
        c.fits = false;
    else
        core_e(c, v, w, d, e > 2 ? std::min(e, 9) : 0, letter, 0, false, false);
    return to_field(c, w);
}

std::string edit_es(double v, int w, int d) {
    Core c;
    if (d < 0 || d > kMaxDecimals || w <= 0)
        c.fits = false;
    else
        core_e(c, v, w, d, 0, 'E', 1, false, true);
    return to_field(c, w);
}

std::string edit_g(double v, int w, int d) {
    Core c;
    if (d < 0 || d > kMaxDecimals || w <= 0)
        c.fits = false;
    else
        core_g(c, v, w, d, 0, 0, false);
    return to_field(c, w);
}

std::string edit_a(std::string_view v, int w) {
    if (w < 0) return std::string(v);
    const auto n = static_cast<std::size_t>(w);
    if (v.size() >= n) return std::string(v.substr(0, n));
    std::string out(n - v.size(), ' ');
    out += v;
    return out;
}

// ================================================================ format parsing

namespace {

struct Node {
    enum Type : unsigned char {
        I,
        F,
        E,
        D,
        ES,
        G,
        A,
        L,
        X,
        T,
        TL,
        TR,
        Lit,
        Slash,
        Colon,
        Scale,
        Plus,
        NoPlus,
        Group
    };
    Type type = I;
    int repeat = 1;
    int w = -1; // field width (-1 for A without width); count of X, T, TL, TR; k of kP
    int d = -1;
    int e = 0; // exponent digits of Ew.dEe (0: the plain form)
    int m = -1;
    std::string text;
    std::vector<Node> children;
};

bool is_data(Node::Type t) {
    return t <= Node::L;
}

bool has_data(const std::vector<Node>& nodes) {
    for (const Node& n : nodes)
        if (is_data(n.type) || (n.type == Node::Group && has_data(n.children))) return true;
    return false;
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Drops blanks outside literals, makes descriptors upper case and turns nH Hollerith texts into quoted
// literals, so the parser sees one compact spelling.
bool normalise(std::string_view in, std::string& out, std::string& err) {
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\'' || c == '"') {
            out += c;
            ++i;
            for (;;) {
                if (i >= in.size()) {
                    err = "unterminated text literal";
                    return false;
                }
                out += in[i];
                if (in[i] == c) {
                    if (i + 1 < in.size() && in[i + 1] == c) {
                        out += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (digit(c) && (out.empty() || std::strchr("(,/:", out.back()) != nullptr)) {
            // A count: a Hollerith text when an H follows it.
            std::size_t j = i;
            long long n = 0;
            while (j < in.size() && (digit(in[j]) || in[j] == ' ')) {
                if (digit(in[j])) n = std::min<long long>(n * 10 + (in[j] - '0'), kMaxWidth + 1);
                ++j;
            }
            if (j < in.size() && (in[j] == 'H' || in[j] == 'h')) {
                if (n == 0 || n > kMaxWidth || static_cast<std::size_t>(n) > in.size() - j - 1) {
                    err = "Hollerith count runs past the format";
                    return false;
                }
                out += '\'';
                for (const char h : in.substr(j + 1, static_cast<std::size_t>(n))) {
                    out += h;
                    if (h == '\'') out += h;
                }
                out += '\'';
                i = j + 1 + static_cast<std::size_t>(n);
            } else {
                for (; i < j; ++i)
                    if (digit(in[i])) out += in[i];
            }
        } else {
            out += upper(c);
            ++i;
        }
    }
    return true;
}

struct Parser {
    std::string_view s;
    std::size_t i = 0;
    std::string err;

    bool at_end() const { return i >= s.size(); }
    char peek(std::size_t ahead = 0) const { return i + ahead < s.size() ? s[i + ahead] : '\0'; }

    bool fail(const std::string& what) {
        if (err.empty()) err = what + " at column " + std::to_string(i + 1);
        return false;
    }

    // An unsigned number; false (without error) when no digit follows.
    bool number(int& v) {
        if (!digit(peek())) return false;
        long long n = 0;
        while (digit(peek())) {
            n = n * 10 + (s[i++] - '0');
            if (n > kMaxWidth) return fail("number too large");
        }
        v = static_cast<int>(n);
        return true;
    }

    bool literal(Node& n) {
        const char q = s[i++];
        n.type = Node::Lit;
        while (i < s.size()) {
            if (s[i] == q) {
                if (peek(1) == q) {
                    n.text += q;
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            n.text += s[i++];
        }
        return fail("unterminated text literal");
    }

    // w, .d and Ee after a descriptor name.
    bool widths(Node& n) {
        const bool real = n.type == Node::F || n.type == Node::E || n.type == Node::D || n.type == Node::ES ||
                          n.type == Node::G;
        if (n.type == Node::A) {
            if (!number(n.w)) n.w = -1;
            if (!err.empty()) return false;
            if (n.w == 0) return fail("A needs a positive width");
            return true;
        }
        if (!number(n.w)) return fail("field width expected");
        if (n.type == Node::L && n.w == 0) return fail("L needs a positive width");
        if (real && n.type != Node::F && n.w == 0) return fail("field width must be positive");
        if (peek() == '.') {
            ++i;
            int v = 0;
            if (!number(v)) return fail("digits expected after '.'");
            if (n.type == Node::I)
                n.m = v;
            else if (real)
                n.d = v;
            else
                return fail("unexpected '.'");
        } else if (real) {
            return fail("'.d' expected");
        }
        if (real && n.d > kMaxDecimals) return fail("too many decimals");
        if ((n.type == Node::E || n.type == Node::ES || n.type == Node::G) && peek() == 'E' &&
            digit(peek(1))) {
            ++i;
            if (!number(n.e)) return false;
            if (n.e == 0 || n.e > 5) return fail("exponent width must be 1 to 5");
        }
        return true;
    }

    bool list(std::vector<Node>& out, int depth, std::size_t* revert) {
        if (depth > 32) return fail("groups nested too deeply");
        for (;;) {
            while (peek() == ',')
                ++i;
            if (at_end()) return depth == 0 ? true : fail("missing ')'");
            if (peek() == ')') {
                if (depth == 0) return fail("unbalanced ')'");
                ++i;
                return true;
            }
            Node n;
            bool neg = false;
            if (peek() == '-' || peek() == '+') {
                neg = peek() == '-';
                ++i;
                if (!digit(peek())) return fail("scale factor expected");
            }
            int count = 0;
            const bool counted = number(count);
            if (!err.empty()) return false;
            const char c = peek();
            if (c == 'P') {
                if (!counted) return fail("scale factor needs a number");
                if (count > kMaxScale) return fail("scale factor too large");
                ++i;
                n.type = Node::Scale;
                n.w = neg ? -count : count;
                out.push_back(std::move(n));
                continue;
            }
            if (neg) return fail("scale factor needs P");
            if (counted && count == 0 && c != 'X') return fail("repeat count must be positive");
            n.repeat = counted ? count : 1;
            switch (c) {
            case '(':
                ++i;
                n.type = Node::Group;
                if (!list(n.children, depth + 1, nullptr)) return false;
                out.push_back(std::move(n));
                if (revert) *revert = out.size() - 1;
                continue;
            case '\'':
            case '"':
                if (!literal(n)) return false;
                out.push_back(std::move(n));
                continue;
            case '/':
                ++i;
                n.type = Node::Slash;
                out.push_back(std::move(n));
                continue;
            case ':':
                if (counted) return fail("count before ':'");
                ++i;
                n.type = Node::Colon;
                out.push_back(std::move(n));
                continue;
            case 'X':
                ++i;
                n.type = Node::X;
                n.w = counted ? count : 1;
                n.repeat = 1;
                out.push_back(std::move(n));
                continue;
            case 'T':
                if (counted) return fail("count before T");
                ++i;
                n.type = Node::T;
                if (peek() == 'L' || peek() == 'R') n.type = s[i++] == 'L' ? Node::TL : Node::TR;
                if (!number(n.w)) return fail("column expected after T");
                if (n.type == Node::T && n.w == 0) return fail("column must be positive");
                out.push_back(std::move(n));
                continue;
            case 'S':
                if (counted) return fail("count before S");
                ++i;
                n.type = Node::NoPlus;
                if (peek() == 'P') {
                    n.type = Node::Plus;
                    ++i;
                } else if (peek() == 'S') {
                    ++i;
                }
                out.push_back(std::move(n));
                continue;
            case 'B':
                if (counted || (peek(1) != 'N' && peek(1) != 'Z')) return fail("unknown descriptor");
                i += 2; // blank handling applies to input only
                continue;
            case 'I':
                n.type = Node::I;
                break;
            case 'F':
                n.type = Node::F;
                break;
            case 'D':
                n.type = Node::D;
                break;
            case 'G':
                n.type = Node::G;
                break;
            case 'A':
                n.type = Node::A;
                break;
            case 'L':
                n.type = Node::L;
                break;
            case 'E':
                n.type = Node::E;
                if (peek(1) == 'S') {
                    n.type = Node::ES;
                    ++i;
                } else if (peek(1) == 'N') {
                    return fail("EN is not supported");
                }
                break;
            default:
                return fail("unknown descriptor");
            }
            ++i;
            if (!widths(n)) return false;
            out.push_back(std::move(n));
        }
    }
};

} // namespace

struct Format::Impl {
    std::vector<Node> items;
    std::size_t revert = 0; // where format reversion starts: the last top-level group, or 0
    bool data = false;      // the format has a data descriptor
    bool ok = false;
    std::string error;
};

namespace {

std::shared_ptr<const Format::Impl> parse(std::string_view spec) {
    auto impl = std::make_shared<Format::Impl>();
    std::string text;
    if (!normalise(spec, text, impl->error)) return impl;
    std::string_view body = text;
    // Outer parentheses are optional; they are the outer ones only when the first closes at the end.
    if (!body.empty() && body.front() == '(') {
        int depth = 0;
        std::size_t close = std::string_view::npos;
        char quote = 0;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (quote) {
                if (c == quote) quote = 0; // a doubled quote closes and reopens: same effect
                continue;
            }
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == body.size() - 1) body = body.substr(1, body.size() - 2);
    }
    Parser p{body, 0, {}};
    std::size_t revert = 0;
    if (!p.list(impl->items, 0, &revert)) {
        impl->error = p.err;
        impl->items.clear();
        return impl;
    }
    impl->revert = revert;
    impl->data = has_data(impl->items);
    impl->ok = true;
    return impl;
}

// Parsed formats by text, shared by every Format built from the same text.
std::shared_ptr<const Format::Impl> cached(std::string_view spec) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const Format::Impl>> cache;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = cache.find(std::string(spec));
        if (it != cache.end()) return it->second;
    }
    auto impl = parse(spec);
    std::lock_guard<std::mutex> guard(lock);
    if (cache.size() >= 1024) cache.clear(); // formats built from changing text must not grow it forever
    cache.emplace(std::string(spec), impl);
    return impl;
}

// ================================================================ writing

// The records of one write go to `buf`; the current record starts at `start`.
struct Sink {
    std::string& buf;
    bool crlf;                      // end records with CR LF (else note their ends in `ends`)
    std::vector<std::size_t>* ends; // record ends when !crlf
    std::size_t start;
    std::size_t pos = 0; // column of the next character, 0-based

    // w characters at the current column, the record padded with blanks up to it.
    char* place(std::size_t w) {
        const std::size_t need = start + pos + w;
        if (need > buf.size()) buf.resize(need, ' ');
        char* p = buf.data() + start + pos;
        pos += w;
        return p;
    }
    void end_record() {
        if (crlf)
            buf.append("\r\n", 2);
        else
            ends->push_back(buf.size());
        start = buf.size();
        pos = 0;
    }
};

struct Writer {
    std::span<const FortranValue> values;
    Sink& out;
    std::size_t next = 0;
    int scale = 0;
    bool plus = false;
    bool stop = false;

    void asterisks(int w) {
        std::memset(out.place(static_cast<std::size_t>(w)), '*', static_cast<std::size_t>(w));
    }

    void put(const Core& c, int w) {
        if (w <= 0) w = c.fits ? c.len : 1;
        fit(out.place(static_cast<std::size_t>(w)), w, c);
    }

    void text(std::string_view t, int w) {
        if (t.empty() && w <= 0) return;
        if (w < 0) {
            std::memcpy(out.place(t.size()), t.data(), t.size());
            return;
        }
        const auto n = static_cast<std::size_t>(w);
        char* p = out.place(n);
        if (t.size() >= n) {
            std::memcpy(p, t.data(), n);
        } else {
            std::memset(p, ' ', n - t.size());
            if (!t.empty()) std::memcpy(p + (n - t.size()), t.data(), t.size());
        }
    }

    void edit(const Node& n, const FortranValue& v) {
        using K = FortranValue::Kind;
        const K kind = v.kind();
        Core c;
        switch (n.type) {
        case Node::I:
            if (kind != K::Int && kind != K::Logical) break;
            core_i(c, v.as_int(), n.m, plus);
            return put(c, n.w);
        case Node::L:
            if (kind != K::Int && kind != K::Logical) break;
            if (n.w > 1)
                std::memset(out.place(static_cast<std::size_t>(n.w - 1)), ' ',
                            static_cast<std::size_t>(n.w - 1));
            *out.place(1) = v.as_int() != 0 ? 'T' : 'F';
            return;
        case Node::A:
            if (kind != K::Text) break;
            return text(v.as_text(), n.w);
        case Node::G:
            if (kind == K::Text) return text(v.as_text(), n.w);
            if (kind == K::Logical) {
                const int w = n.w > 0 ? n.w : 1;
                std::memset(out.place(static_cast<std::size_t>(w - 1)), ' ', static_cast<std::size_t>(w - 1));
                *out.place(1) = v.as_int() != 0 ? 'T' : 'F';
                return;
            }
            if (kind == K::Int) {
                core_i(c, v.as_int(), -1, plus);
                return put(c, n.w);
            }
            core_g(c, v.as_real(), n.w, n.d, n.e, scale, plus);
            return put(c, n.w);
        default: {
            if (kind != K::Int && kind != K::Real) break;
            const double x = kind == K::Int ? static_cast<double>(v.as_int()) : v.as_real();
            if (n.type == Node::F)
                core_f(c, x, n.w, n.d, scale, plus);
            else
                core_e(c, x, n.w, n.d, n.e, n.type == Node::D ? 'D' : 'E', scale, plus, n.type == Node::ES);
            return put(c, n.w);
        }
        }
        // A value of a kind the descriptor cannot show.
        asterisks(n.w > 0 ? n.w : 1);
    }

    void run(const std::vector<Node>& nodes, std::size_t from) {
        for (std::size_t i = from; i < nodes.size() && !stop; ++i) {
            const Node& n = nodes[i];
            for (int r = 0; r < n.repeat && !stop; ++r) {
                switch (n.type) {
                case Node::Group:
                    run(n.children, 0);
                    break;
                case Node::Lit:
                    n.text.copy(out.place(n.text.size()), n.text.size());
                    break;
                case Node::Slash:
                    out.end_record();
                    break;
                case Node::Colon:
                    if (next >= values.size()) stop = true;
                    break;
                case Node::X:
                case Node::TR:
                    out.pos += static_cast<std::size_t>(n.w);
                    break;
                case Node::T:
                    out.pos = static_cast<std::size_t>(n.w - 1);
                    break;
                case Node::TL:
                    out.pos -= std::min(out.pos, static_cast<std::size_t>(n.w));
                    break;
                case Node::Scale:
                    scale = n.w;
                    break;
                case Node::Plus:
                    plus = true;
                    break;
                case Node::NoPlus:
                    plus = false;
                    break;
                default:
                    if (next >= values.size()) {
                        stop = true;
                        break;
                    }
                    edit(n, values[next++]);
                }
            }
        }
    }
};

void write_records(const Format::Impl& f, Sink& out, std::span<const FortranValue> values) {
    Writer w{values, out};
    w.run(f.items, 0);
    // Values left over: each pass from the reversion point starts a new record. A pass that takes no
    // value (a format without data descriptors there) would never end, so it stops the write.
    while (!w.stop && f.data && w.next < values.size()) {
        const std::size_t before = w.next;
        out.end_record();
        w.run(f.items, f.revert);
        if (w.next == before) break;
    }
    out.end_record();
}

} // namespace

Format::Format(std::string_view spec) {
    impl_ = cached(spec);
    ok_ = impl_->ok;
    error_ = impl_->error;
}

void Format::write(std::string& out, std::span<const FortranValue> values) const {
    if (!ok_) return;
    Sink sink{out, true, nullptr, out.size()};
    write_records(*impl_, sink, values);
}

std::vector<std::string> Format::records(std::span<const FortranValue> values) const {
    std::vector<std::string> recs;
    if (!ok_) return recs;
    std::string buf;
    std::vector<std::size_t> ends;
    Sink sink{buf, false, &ends, 0};
    write_records(*impl_, sink, values);
    std::size_t from = 0;
    recs.reserve(ends.size());
    for (const std::size_t e : ends) {
        recs.emplace_back(buf, from, e - from);
        from = e;
    }
    return recs;
}

Format cached_format(std::string_view spec) {
    return Format(spec);
}

std::vector<std::string> format_records(std::string_view spec, std::initializer_list<FortranValue> values) {
    return Format(spec).records(std::span<const FortranValue>(values.begin(), values.size()));
}

std::string format_text(std::string_view spec, std::initializer_list<FortranValue> values) {
    std::string out;
    Format(spec).write(out, std::span<const FortranValue>(values.begin(), values.size()));
    return out;
}

} // namespace kv

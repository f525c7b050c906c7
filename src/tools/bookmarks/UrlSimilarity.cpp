#include "tools/bookmarks/UrlSimilarity.h"

#include "core/TextHelpers.h"
#include "platform/TextCase.h"
#include "scan/NameSimilarity.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kvl {

std::string StrippedAddress(std::string_view text)
{
    std::string s = LowerText(TrimText(text));
    // Each prefix in one pass, as a replace-all does: a removal never makes a new match.
    for (std::string_view prefix : {"http://", "https://"}) {
        std::string out;
        out.reserve(s.size());
        for (size_t at = 0; at < s.size();) {
            if (s.compare(at, prefix.size(), prefix) == 0)
                at += prefix.size();
            else
                out += s[at++];
        }
        s = std::move(out);
    }
    return s;
}

namespace {

// n / d rounded to a whole number, halves to even (n, d >= 0, d > 0).
long long DivideHalfEven(long long n, long long d)
{
    long long q = n / d;
    const long long r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && q % 2 != 0))
        ++q;
    return q;
}

} // namespace

int UrlSimilarity(std::string_view x, std::string_view y)
{
    std::vector<std::string> p, q;
    SplitText(StrippedAddress(x), '/', p);
    SplitText(StrippedAddress(y), '/', q);
    const size_t m = std::min(p.size(), q.size());
    if (m == 0)
        return 0;
    // Sums are kept in hundredths, so each rounding to hundredths is exact.
    const long long unit = DivideHalfEven(10000, static_cast<long long>(p.size() == q.size() ? m : m + 1));
    long long total = 0;
    for (size_t k = 0; k < m; ++k) {
        if (k == 0 && p[0] != q[0])
            return 0;
        if (k + 1 < m) {
            if (p[k] == q[k])
                total += unit;
            continue;
        }
        const size_t mark = p[k].find('?');
        if (mark == std::string::npos || mark == 0) {
            total += DivideHalfEven(CharSimilarity(p[k], q[k]) * unit, 100);
            continue;
        }
        const size_t other = q[k].find('?');
        if (other == std::string::npos || other == 0 || p[k].compare(0, mark, q[k], 0, other) != 0)
            continue;
        total += DivideHalfEven(unit, 2);
        const int after =
            CharSimilarity(std::string_view(p[k]).substr(mark + 1), std::string_view(q[k]).substr(other + 1));
        total += DivideHalfEven(after * unit, 200);
    }
    const long long whole = (total + 99) / 100;
    return int(std::min<long long>(whole, 100));
}

} // namespace kvl

/*
 * Holds a Decimal as a 128-bit count of units with a decimal scale: value = units / 10^scale.
 * parse and fromDouble build values from text. Sums and comparisons first align scales by widening
 * through withScale. Every rounding, whether in rounded, divided or a product past kMaxScale,
 * rounds half to even on the integer units.
 */
#include "core/decimal.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tabel {
namespace {

__int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides by 10^n, ties to the even neighbour.
__int128 divRoundHalfEven(__int128 value, int n)
{
    if (n <= 0)
        return value;
    const __int128 div = pow10(n);
    // Integer division truncates toward zero, so for a negative value the remainder is negative;
    // taking its magnitude lets one test serve both signs. For example, -2675 at n=1 gives q=-267
    // and r=5. Twice r equals div and q is odd, so q becomes -268.
    __int128 q = value / div;
    __int128 r = value % div;
    const bool negative = value < 0;
    if (negative)
        r = -r;
    const __int128 twice = r * 2;
    if (twice > div || (twice == div && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

} // namespace

Decimal Decimal::fromInt(long long value)
{
    return Decimal(value, 0);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // The shortest text that reads back as the same double.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // For example, 0.1 prints as "0.1" and parses to units 1 at scale 1, not to the double's long
    // binary expansion.
    return parse(text).value_or(Decimal{});
}

std::optional<Decimal> Decimal::parse(const QString& input)
{
    const QString text = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (point) {
                // Digits past 24 decimals are dropped, truncating rather than rounding.
                if (scale >= kMaxScale)
                    continue; // digits beyond the precision kept are dropped
                ++scale;
            }
            // Checking before the multiplication keeps units within __int128; a text with roughly
            // 37 or more digits is refused.
            if (units > pow10(36))
                return std::nullopt;
            units = units * 10 + (c.unicode() - u'0');
            ++digits;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::withScale(int scale) const
{
    if (scale <= m_scale)
        return *this;
    return Decimal(m_units * pow10(scale - m_scale), scale);
}

Decimal Decimal::rounded(int places) const
{
    if (places >= m_scale)
        return *this;
    return Decimal(divRoundHalfEven(m_units, m_scale - places), places);
}

std::optional<Decimal> Decimal::divided(const Decimal& divisor, int places) const
{
    if (divisor.m_units == 0)
        return std::nullopt;
    places = std::clamp(places, 0, kMaxScale);
    // a/b = (ua/10^sa) / (ub/10^sb); scaled to `places` decimals the quotient
    // is ua * 10^(places + sb - sa) / ub, with the remainder deciding the tie.
    __int128 num = m_units;
    __int128 den = divisor.m_units;
    // For example, 1 / 3 to 2 places: shift = 2 + 0 - 0 = 2, num = 100, q = 33, r = 1. There is no
    // round-up, so the result is 0.33.
    const int shift = places + divisor.m_scale - m_scale;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    // Moving the divisor's sign to the numerator keeps den positive, so the half comparison below
    // is right for both signs.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    const bool negative = num < 0;
    if (negative)
        r = -r;
    const __int128 twice = r * 2;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return Decimal(q, places);
}

QString Decimal::toString(int places) const
{
    Decimal d = *this;
    if (places >= 0) {
        d = rounded(places).withScale(places);
    } else {
        // Trailing zeros are stripped only when no places are given. With places, rounded followed
        // by withScale pads to exactly that many decimals.
        while (d.m_scale > 0 && d.m_units % 10 == 0) {
            d.m_units /= 10;
            --d.m_scale;
        }
    }
    __int128 u = d.m_units < 0 ? -d.m_units : d.m_units;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    // Leading zeros make room for the point: units 5 at scale 2 becomes "005", then "0.05".
    while (digits.size() <= d.m_scale)
        digits.prepend(u'0');
    if (d.m_scale > 0)
        digits.insert(digits.size() - d.m_scale, u'.');
    if (d.m_units < 0)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    return Decimal(a.withScale(s).m_units + b.withScale(s).m_units, s);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // The product's scale is the sum of the two scales; it is rounded back only when it passes
    // kMaxScale.
    Decimal r(a.m_units * b.m_units, a.m_scale + b.m_scale);
    if (r.m_scale > Decimal::kMaxScale)
        r = r.rounded(Decimal::kMaxScale);
    return r;
}

bool operator==(const Decimal& a, const Decimal& b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    const __int128 x = a.withScale(s).m_units;
    const __int128 y = b.withScale(s).m_units;
    if (x < y)
        return std::strong_ordering::less;
    if (x > y)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

} // namespace tabel

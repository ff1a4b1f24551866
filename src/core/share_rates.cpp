/*
 * Turns a position's piece earnings into a helper's hourly rate, and a rate and its hours into a
 * share line's sum.
 */
#include "core/share_rates.h"

using namespace Qt::StringLiterals;

namespace tabel {

std::optional<Decimal> helperRate(const Decimal& piecePrice, long long goodPieces, const Decimal& positionHours)
{
    static const Decimal helperShare = *Decimal::parse(u"0.7"_qs);
    // Zero or negative hours give no rate instead of a division by them.
    if (positionHours.isZero() || positionHours.isNegative())
        return std::nullopt;
    // Example: price 10, 100 good pieces, 8 hours gives 0.7 × 1000 ÷ 8 = 87.50.
    return (helperShare * piecePrice * Decimal::fromInt(goodPieces)).divided(positionHours, kMoneyPlaces);
}

Decimal shareSum(const Decimal& rate, const Decimal& hours)
{
    return roundMoney(rate * hours);
}

} // namespace tabel

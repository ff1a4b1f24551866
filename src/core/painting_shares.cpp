/*
 * Supplies the factor and marker of each share mode and the Decimal arithmetic for share-paid
 * workers. Both results of painterPay are worked out exactly and rounded once, half to even.
 */
#include "core/painting_shares.h"

using namespace Qt::StringLiterals;

namespace tabel {

Decimal shareFactor(ShareMode mode)
{
    static const Decimal painting = *Decimal::parse(u"1.2"_qs);
    static const Decimal brigade = *Decimal::parse(u"0.7"_qs);
    return mode == ShareMode::Painting ? painting : brigade;
}

int shareMarker(ShareMode mode)
{
    // These values are kPaintingShareId and kBrigadeShareId in reserved.h.
    return mode == ShareMode::Painting ? 7780 : 7781;
}

bool isPaintingType(qint64 operationType)
{
    return operationType == 2 || operationType == 3;
}

std::optional<Decimal> shareRate(const Decimal& money, const Decimal& hours)
{
    if (hours.isZero())
        return std::nullopt;
    return money.divided(hours, kMoneyPlaces);
}

std::optional<PainterPay> painterPay(const Decimal& sharesMoney, const Decimal& sharesHours, int workedHours,
                                     ShareMode mode)
{
    if (sharesHours.isZero())
        return std::nullopt;
    // For example, money 100, hours 3 and 8 worked in Painting mode: factored is 120, perHour is
    // 40.00, and total is 960 / 3 = 320.00. The zero-hours check above keeps both divisions
    // defined.
    const Decimal factored = sharesMoney * shareFactor(mode);
    // Multiplied before dividing, so the total is rounded once and not
    // from an already rounded rate.
    return PainterPay{*factored.divided(sharesHours, kMoneyPlaces),
                      *(factored * Decimal::fromInt(workedHours)).divided(sharesHours, kMoneyPlaces)};
}

} // namespace tabel

#pragma once

#include "core/decimal.h"

#include <optional>

namespace tabel {

// Painting operators and brigade helpers are paid by a share of the output
// other workers made in the same date and shift. Each share carries an
// hourly rate (the output's money per hour, 2 places, half to even) and the
// hours of that output; the paid worker gets the mean rate of his shares
// times his own hours times the mode's factor.
enum class ShareMode {
    Painting, // factor 1.2, painting operation types only
    Brigade,  // factor 0.7, all operation types
};

Decimal shareFactor(ShareMode mode);
// The product, operation and colour the paid worker's shift record carries.
int shareMarker(ShareMode mode);
// Operation types whose output a painting operator may share.
bool isPaintingType(qint64 operationType);

// Money per hour of a share; nothing for output of no hours, which has no
// rate.
std::optional<Decimal> shareRate(const Decimal& money, const Decimal& hours);

struct PainterPay {
    Decimal perHour; // shown as the price per hour
    Decimal total;   // the price of the paid worker's record
};

// `sharesMoney` and `sharesHours` are the sums over the shares (a share's
// money is its rate times its hours). Both results are worked out exactly
// and rounded once, half to even to 2 places. Nothing when the shares have
// no hours.
std::optional<PainterPay> painterPay(const Decimal& sharesMoney, const Decimal& sharesHours, int workedHours,
                                     ShareMode mode);

} // namespace tabel

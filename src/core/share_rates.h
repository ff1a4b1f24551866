#pragma once

#include "core/decimal.h"

#include <optional>

namespace tabel {

// A helper worker earns 70 % of what the position's worker earned per hour:
// 0.7 × piece price × good pieces ÷ the position's hours, kept to 2 places
// half to even. Nothing when the position has no hours to share.
std::optional<Decimal> helperRate(const Decimal& piecePrice, long long goodPieces, const Decimal& positionHours);

// What a share line pays: hours × hourly rate, to the kopeck.
Decimal shareSum(const Decimal& rate, const Decimal& hours);

} // namespace tabel

#pragma once

#include <QtGlobal>

namespace tabel {

// Products, operations and operation types 7777 and 7778 belong to
// maintenance work and average piecework, 7779 to 7781 to the share lines of
// helpers, painters and brigades: no list changes, deletes or hands them
// over, or the register would lose the lines that refer to them.
inline constexpr qint64 kFirstReservedId = 7777;
inline constexpr qint64 kLastReservedId = 7781;

// The operations (and products and types) that mark share lines.
inline constexpr qint64 kHelperShareId = 7779;
inline constexpr qint64 kPaintingShareId = 7780;
inline constexpr qint64 kBrigadeShareId = 7781;

inline bool isReservedId(qint64 id)
{
    return id >= kFirstReservedId && id <= kLastReservedId;
}

// Operation types 2 and 3 (painting and priming) are how the painting
// chooser finds its operations: renamed or deleted, painting shares could no
// longer be given. They stay choosable for new operations.
inline bool isFixedOperationType(qint64 id)
{
    return id == 2 || id == 3 || isReservedId(id);
}

// The group that holds the reserved products: renamed, deleted or taken into
// use, the reserved products would show up among the plant's goods.
inline constexpr qint64 kReservedGroupId = 7777;

inline bool isReservedGroup(qint64 id)
{
    return id == kReservedGroupId;
}

} // namespace tabel

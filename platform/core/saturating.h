#pragma once
// Counters and balances that stop at the ends of their type instead of wrapping round, so a
// total read from a file near the limit never turns negative.
#include <concepts>
#include <limits>

namespace pf {

template <std::signed_integral I>
constexpr I saturatingAdd(I a, I b) {
    I out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

template <std::signed_integral I>
constexpr I saturatingSub(I a, I b) {
    I out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

template <std::signed_integral I>
constexpr I saturatingMul(I a, I b) {
    I out{};
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

}  // namespace pf

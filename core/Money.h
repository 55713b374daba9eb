#pragma once
// Money as whole fen (分), never binary floating point: 0.1 + 0.2 yuan is
// 30 fen.  How amounts are typed and shown.
#include <QString>

#include <cstdint>
#include <optional>

namespace quenth {

using Fen = std::int64_t;

// The largest amount a field takes: just below 10^13 yuan.
inline constexpr Fen kMaxFen = 999'999'999'999'999;

// A yuan amount as typed: "12", "12.5", "12.50", " 1 234.50 ", "１２．５"
// (blanks, a thousands comma and full-width digits allowed), at most two
// decimals, not below zero and at most kMaxFen.  Nothing and a message in
// the user's words otherwise.
[[nodiscard]] std::optional<Fen> ParseYuan(const QString& text, QString* error = nullptr);
// "12.50", "0.30", "-5.00".
QString YuanText(Fen fen);
// a + b; nothing when the sum would not fit a Fen, so that a total never
// wraps round to a wrong amount.
[[nodiscard]] std::optional<Fen> AddFen(Fen a, Fen b);

}  // namespace quenth

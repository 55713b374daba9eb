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

// Whether a field takes a leading "+" or "-".
enum class YuanSign { None, Allowed };

// A yuan amount as typed: "12", "12.5", "12.50", " 1,234.50 ", "1 234",
// "１２．５" (full-width digits and point allowed).  One decimal point, at
// most two decimals (a third is refused, never rounded), thousands
// separators (comma or blank, one kind) only between groups of three, a
// leading sign only where sign allows it, and at most kMaxFen either way.
// Nothing and a message in the user's words otherwise.
[[nodiscard]] std::optional<Fen> ParseYuan(const QString& text, QString* error = nullptr,
                                           YuanSign sign = YuanSign::None);
// "12.50", "0.30", "-5.00".
QString YuanText(Fen fen);
// The amount in Chinese capital numerals as receipts and bank papers write
// it: 壹万贰仟叁佰肆拾伍元陆角柒分; 壹拾元整; 壹万零贰拾元零叁角整 (one 零
// for a run of zeros, and after a 元 place of 0); 伍分 below one yuan;
// 零元整; a negative amount led by 负.  整 follows when there are no 分.
QString ChineseCapitalYuan(Fen fen);
// a + b; nothing when the sum would not fit a Fen, so that a total never
// wraps round to a wrong amount.
[[nodiscard]] std::optional<Fen> AddFen(Fen a, Fen b);

}  // namespace quenth

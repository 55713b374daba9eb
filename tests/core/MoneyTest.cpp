// Amounts as typed and shown: exact fen, clear refusals.
#include "core/Money.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenth {
namespace {

// Amounts come out in fen, a hundredth of a yuan, so 12.5 becomes 1250. Full-width digits, comma
// and point count like the narrow ones, and spaces around the text are dropped. A comma or a space
// may group the whole part in threes, and either side of the point may be left bare, as in .3 and
// 12.
TEST(Money, ParsesWhatPeopleType) {
    const struct {
        const char16_t* text;
        Fen fen;
    } ok[] = {{u"12", 1200},
              {u"12.5", 1250},
              {u"12.50", 1250},
              {u" 1 234.05 ", 123405},
              {u"１２．５", 1250},
              {u"1,000", 100000},
              {u"0.1", 10},
              {u".3", 30},
              {u"0", 0},
              {u"9999999999999.99", 999999999999999},
              {u"12.", 1200},
              {u"1,234.50", 123450},
              {u"12,345,678.9", 1234567890},
              {u"１，２３４．５０", 123450},
              {u"1 234 567", 123456700},
              {u"999,999,999,999.99", 99999999999999}};
    for (const auto& c : ok)
        EXPECT_EQ(ParseYuan(QString::fromUtf16(c.text)), c.fen) << QString::fromUtf16(c.text).toStdString();
    // 0.1 + 0.2 yuan, kept exactly.
    EXPECT_EQ(YuanText(*ParseYuan(QStringLiteral("0.1")) + *ParseYuan(QStringLiteral("0.2"))), QStringLiteral("0.30"));
}

// Without a YuanSign argument a leading sign is refused, even a plus. 1.230 is refused although
// its third decimal is zero, and 10000000000000 is one fen above kMaxFen.
TEST(Money, RefusesWithAReason) {
    for (const char16_t* bad :
         {u"", u"  ", u"-1", u"1.234", u"abc", u"1e3", u"12.3.4", u".", u"1;DROP", u"10000000000000",
          // separators out of their places, or of two kinds
          u"1,23", u"12,34.5", u"1 2", u",123", u"1,,234", u"1,234,", u"1,2345", u"1,234 567", u"1.23,4", u"1..2",
          u"1.2 3", u"１，２３", u"1.230", u"+5", u"－5", u"5-", u"1-2", u"−5", u"1\u00a02"}) {
        // Declared afresh for each text, so a reason left by an earlier refusal cannot satisfy the
        // check below.
        QString why;
        // The result is an optional, so an amount of 0 would count as accepted here and fail the
        // test.
        EXPECT_FALSE(ParseYuan(QString::fromUtf16(bad), &why)) << QString::fromUtf16(bad).toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
    // The reason quotes the text as typed.
    const struct {
        const char16_t* text;
        const char16_t* why;
    } told[] = {{u" 1,23 ", u"金额格式不对（1,23）"},     {u"1 2", u"金额格式不对（1 2）"},
                {u"12,34.5", u"金额格式不对（12,34.5）"}, {u"1.005", u"金额最多两位小数：1.005"},
                {u"-3", u"金额不能为负数：-3"},           {u"12元", u"不是金额：12元"}};
    // The quote drops only the spaces around the text: the one inside "1 2" stays.
    for (const auto& c : told) {
        QString why;
        EXPECT_FALSE(ParseYuan(QString::fromUtf16(c.text), &why));
        EXPECT_EQ(why, QString::fromUtf16(c.why));
    }
}

// Where a field takes a sign: one, in front, either width; the same limits both ways.
TEST(Money, ASignWhereTheFieldTakesOne) {
    // An optional, so that accepted and refused texts share one table. The sign must touch the
    // first digit, the grouping rules still hold behind it, and -10000000000000 is one fen past
    // -kMaxFen.
    const struct {
        const char16_t* text;
        std::optional<Fen> fen;
    } cases[] = {{u"-12.50", -1250},
                 {u"+3", 300},
                 {u"－１", -100},
                 {u"-1,234.5", -123450},
                 {u"-9999999999999.99", -kMaxFen},
                 {u"-0", 0},
                 {u"--1", std::nullopt},
                 {u"-", std::nullopt},
                 {u"1-", std::nullopt},
                 {u"- 1", std::nullopt},
                 {u"-1,23", std::nullopt},
                 {u"-10000000000000", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseYuan(QString::fromUtf16(c.text), nullptr, YuanSign::Allowed), c.fen)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Money, ShowsTwoDecimals) {
    EXPECT_EQ(YuanText(0), QStringLiteral("0.00"));
    EXPECT_EQ(YuanText(5), QStringLiteral("0.05"));
    // The sign stands once, in front; the 30 fen after the point must not bring a second one.
    EXPECT_EQ(YuanText(-530), QStringLiteral("-5.30"));
    EXPECT_EQ(YuanText(kMaxFen), QStringLiteral("9999999999999.99"));
}

// A total either is the exact sum or is none: it never wraps round.
TEST(Money, SumsThatWouldWrapAreNone) {
    // These are the ends of the type, far beyond kMaxFen, which is why twice kMaxFen is still an
    // exact sum.
    constexpr Fen kMost = std::numeric_limits<Fen>::max(), kLeast = std::numeric_limits<Fen>::min();
    EXPECT_EQ(AddFen(kMaxFen, kMaxFen), 2 * kMaxFen);
    // Operands of opposite sign cannot overflow, even at both ends.
    EXPECT_EQ(AddFen(kMost, kLeast), -1);
    EXPECT_EQ(AddFen(kMost - 1, 1), kMost);
    EXPECT_EQ(AddFen(kMost, 1), std::nullopt);
    EXPECT_EQ(AddFen(kLeast, -1), std::nullopt);
    // Each operand is 2^62, so the sum would be 2^63, one past the largest value.
    EXPECT_EQ(AddFen(kMost / 2 + 1, kMost / 2 + 1), std::nullopt);
}

TEST(ChineseCapitalYuan, WritesAmountsAsReceiptsDo) {
    // 整 closes an amount without a fen digit. 零 stands before the jiao when the yuan end in zero
    // (100.10, 1680.32) but not in 1409.50, and before a lone fen (100.04). Skipped places inside
    // the yuan give a single 零: 1000000050000 yuan reads 壹万亿零伍万. Below one yuan the 元 part is left
    // out, except that 0 itself reads 零元整.
    const struct {
        Fen fen;
        const char16_t* text;
    } cases[] = {
        {0, u"零元整"},
        {5, u"伍分"},
        {30, u"叁角整"},
        {35, u"叁角伍分"},
        {1000, u"壹拾元整"},
        {10010, u"壹佰元零壹角整"},
        {10004, u"壹佰元零肆分"},
        {140950, u"壹仟肆佰零玖元伍角整"},
        {600714, u"陆仟零柒元壹角肆分"},
        {168032, u"壹仟陆佰捌拾元零叁角贰分"},
        {1234567, u"壹万贰仟叁佰肆拾伍元陆角柒分"},
        {1002030, u"壹万零贰拾元零叁角整"},
        {10700053, u"壹拾万柒仟元零伍角叁分"},
        {10050000, u"壹拾万零伍佰元整"},
        {100000001, u"壹佰万元零壹分"},
        {10000100000, u"壹亿零壹仟元整"},
        {1792070, u"壹万柒仟玖佰贰拾元零柒角整"},
        {-500, u"负伍元整"},
        {kMaxFen, u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {Fen{1'000'000'000'000'000} / 10, u"壹万亿元整"},
        {Fen{1'000'000'050'000'000} / 10, u"壹万亿零伍万元整"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChineseCapitalYuan(c.fen), QString::fromUtf16(c.text)) << c.fen;
}

}  // namespace
}  // namespace quenth

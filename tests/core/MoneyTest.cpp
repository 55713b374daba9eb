// Amounts as typed and shown: exact fen, clear refusals.
#include "core/Money.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenth {
namespace {

TEST(Money, ParsesWhatPeopleType) {
    const struct {
        const char16_t* text;
        Fen fen;
    } ok[] = {{u"12", 1200},       {u"12.5", 1250},
              {u"12.50", 1250},    {u" 1 234.05 ", 123405},
              {u"１２．５", 1250}, {u"1,000", 100000},
              {u"0.1", 10},        {u".3", 30},
              {u"0", 0},           {u"9999999999999.99", 999999999999999}};
    for (const auto& c : ok)
        EXPECT_EQ(ParseYuan(QString::fromUtf16(c.text)), c.fen) << QString::fromUtf16(c.text).toStdString();
    // 0.1 + 0.2 yuan, kept exactly.
    EXPECT_EQ(YuanText(*ParseYuan(QStringLiteral("0.1")) + *ParseYuan(QStringLiteral("0.2"))), QStringLiteral("0.30"));
}

TEST(Money, RefusesWithAReason) {
    for (const char16_t* bad :
         {u"", u"  ", u"-1", u"1.234", u"abc", u"1e3", u"12.3.4", u".", u"1;DROP", u"10000000000000"}) {
        QString why;
        EXPECT_FALSE(ParseYuan(QString::fromUtf16(bad), &why)) << QString::fromUtf16(bad).toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(Money, ShowsTwoDecimals) {
    EXPECT_EQ(YuanText(0), QStringLiteral("0.00"));
    EXPECT_EQ(YuanText(5), QStringLiteral("0.05"));
    EXPECT_EQ(YuanText(-530), QStringLiteral("-5.30"));
    EXPECT_EQ(YuanText(kMaxFen), QStringLiteral("9999999999999.99"));
}

// A total either is the exact sum or is none: it never wraps round.
TEST(Money, SumsThatWouldWrapAreNone) {
    constexpr Fen kMost = std::numeric_limits<Fen>::max(), kLeast = std::numeric_limits<Fen>::min();
    EXPECT_EQ(AddFen(kMaxFen, kMaxFen), 2 * kMaxFen);
    EXPECT_EQ(AddFen(kMost, kLeast), -1);
    EXPECT_EQ(AddFen(kMost - 1, 1), kMost);
    EXPECT_EQ(AddFen(kMost, 1), std::nullopt);
    EXPECT_EQ(AddFen(kLeast, -1), std::nullopt);
    EXPECT_EQ(AddFen(kMost / 2 + 1, kMost / 2 + 1), std::nullopt);
}

}  // namespace
}  // namespace quenth

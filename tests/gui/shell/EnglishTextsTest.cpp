// Under the English locale (this program runs with LANGUAGE=en): the
// program's translation is loaded, and no window of the first screen
// shows Chinese.  Each folder of the window adds the walk of its own windows
// as English*Test.cpp beside its other tests (one program: gui_english_test).
#include "core/Translation.h"
#include "support/CjkText.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

TEST(EnglishTextsTest, TheEnglishLocaleLoadsTheTranslation) {
    ASSERT_TRUE(EnglishLocale());
    EXPECT_TRUE(QDir(QStringLiteral(":/translations")).exists(QStringLiteral("quenth_en_shell.qm")));
}

TEST(EnglishTextsTest, ChineseIsToldFromEnglish) {
    EXPECT_TRUE(test::HasCjk(u"面记录"));
    EXPECT_TRUE(test::HasCjk(u"Area（mu）"));
    EXPECT_TRUE(test::HasCjk(QString::fromUcs4(U"\U00020000")));
    EXPECT_FALSE(test::HasCjk(u"Area record (mu), 12.5 ¥ — “ok”"));
}

}  // namespace
}  // namespace quenth

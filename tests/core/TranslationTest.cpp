// Which locales get the English texts: only those whose language for
// messages is English, read as gettext reads the environment.
#include "core/Translation.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quenth {
namespace {

using Variables = std::vector<std::pair<const char*, const char*>>;

QProcessEnvironment EnvironmentOf(const Variables& variables) {
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

TEST(TranslationTest, OnlyAnEnglishLanguageForMessagesSelectsEnglish) {
    const struct {
        Variables variables;
        bool english;
    } cases[] = {
        {{}, false},
        {{{"LANG", "en_US.UTF-8"}}, true},
        {{{"LANG", "en"}}, true},
        {{{"LANG", "zh_CN.UTF-8"}}, false},
        {{{"LANG", "eo.UTF-8"}}, false},
        {{{"LANG", "english"}}, false},
        {{{"LC_ALL", "C.UTF-8"}}, false},
        // LC_ALL over LC_MESSAGES over LANG.
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "en_US.UTF-8"}}, false},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, true},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, true},
        // The C locale keeps the program's own texts, whatever else says English.
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false},
        {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "en"}}, false},
        {{{"LANGUAGE", "en"}}, false},
        {{{"LANG", "C"}, {"LANGUAGE", "en_US"}}, false},
        // LANGUAGE over the locale, its first language we have texts for deciding.
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "en"}}, true},
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "en_GB:zh_CN"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, false},
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:en"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr"}}, false},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, true},
    };
    for (const auto& c : cases) {
        QStringList shown;
        for (const auto& [name, value] : c.variables) shown << QStringLiteral("%1=%2").arg(name, value);
        EXPECT_EQ(EnglishLocale(EnvironmentOf(c.variables)), c.english) << shown.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace quenth

// The table of settings as a file gives it: each entry's default and the
// ends of its range read back through the parser, a value beyond them is
// refused with the entry's message, and the secrets are the ones meant.
#include "core/Settings.h"
#include "core/SettingsTable.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace quenth {
namespace {

Settings Written(const SettingEntry& entry, const QString& value, QStringList* problems) {
    const QByteArray text = "[" + entry.Group().toUtf8() + "]\n" + entry.Name().toUtf8() + "=" + value.toUtf8() + "\n";
    return Settings::Parse(text, QStringLiteral("/t/settings.ini"), problems);
}

TEST(SettingsTable, EachKeyOnceAndFoundByIt) {
    QSet<QString> keys;
    for (const SettingEntry* entry : SettingsTable()) {
        SCOPED_TRACE(entry->key);
        EXPECT_FALSE(entry->Group().isEmpty());
        EXPECT_FALSE(entry->Name().isEmpty());
        EXPECT_FALSE(entry->Name().contains(QLatin1Char('/')));
        EXPECT_FALSE(keys.contains(entry->Key()));
        keys.insert(entry->Key());
        EXPECT_EQ(FindSetting(entry->Key()), entry);
    }
    EXPECT_EQ(FindSetting(u"map/none"), nullptr);
    EXPECT_EQ(FindSetting(u"map"), nullptr);
}

TEST(SettingsTable, EachDefaultReadsBackThroughTheParser) {
    for (const SettingEntry* entry : SettingsTable()) {
        SCOPED_TRACE(entry->key);
        // Absent, a setting is its default.
        EXPECT_EQ(entry->Value(Settings()), entry->Default());
        if (entry->Default().isEmpty()) continue;
        QStringList problems;
        const Settings read = Written(*entry, entry->Default(), &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_EQ(entry->Value(read), entry->Default());
        EXPECT_EQ(entry->Problem(entry->Default()), std::nullopt);
        if (entry->IsNumeric()) {
            EXPECT_EQ(entry->Number(read), entry->defaultNumber);
            EXPECT_GE(entry->defaultNumber, entry->minimum);
            EXPECT_LE(entry->defaultNumber, entry->maximum);
        }
    }
}

// The ends of a range are taken, a step beyond is refused by every reader
// with the entry's message; the parser leaves out the line of a setting it
// checks, so that the value of the file below stays in force.
TEST(SettingsTable, EachRangeReadsBackThroughTheParser) {
    for (const SettingEntry* entry : SettingsTable()) {
        if (!entry->IsNumeric()) continue;
        SCOPED_TRACE(entry->key);
        const double step = entry->type == SettingType::Integer ? 1 : 0.5;
        for (const double end : {entry->minimum, entry->maximum}) {
            if (!std::isfinite(end)) continue;
            QStringList problems;
            const Settings read = Written(*entry, QString::number(end), &problems);
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_EQ(entry->Number(read), end);
        }
        for (const double beyond : {entry->minimum - step, entry->maximum + step}) {
            if (!std::isfinite(beyond)) continue;
            const QString text = QString::number(beyond);
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(entry->Problem(text), entry->Message());
            EXPECT_FALSE(entry->Message().isEmpty());
            Settings below;
            below.SetValue(entry->Key(), entry->Default());
            QStringList problems;
            below.Merge(Written(*entry, text, &problems));
            if (entry->checkedOnRead) {
                ASSERT_EQ(problems.size(), 1);
                EXPECT_EQ(problems[0], "/t/settings.ini:2: " + entry->Message());
                EXPECT_TRUE(below.IsUnreadable(entry->Key()));
                EXPECT_EQ(below.Value(entry->Key()), entry->Default());
            } else {
                EXPECT_TRUE(problems.isEmpty());
                EXPECT_EQ(entry->Number(below), std::nullopt);
            }
            if (entry->type == SettingType::Integer) {
                EXPECT_EQ(entry->Integer(below), entry->defaultNumber);
            }
        }
    }
}

TEST(SettingsTable, TheSecretsAreThePasswordAndTheServiceKeys) {
    QStringList secrets, hidden;
    for (const SettingEntry* entry : SettingsTable()) {
        if (entry->IsSecret()) secrets << entry->Key();
        if (entry->secrecy == Secrecy::Hidden) hidden << entry->Key();
    }
    EXPECT_EQ(secrets, QStringList({"map/key", "archive/password", "basemap/key"}));
    EXPECT_EQ(hidden, QStringList({"archive/password", "basemap/key"}));
}

}  // namespace
}  // namespace quenth

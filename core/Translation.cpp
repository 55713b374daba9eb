#include "core/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStringList>
#include <QTranslator>

namespace quenth {
namespace {

// A language name of ours: "en", "en_GB", "en_US.UTF-8", "en@shaw" are English.
bool NamesLanguage(const QString& name, QLatin1StringView language) {
    if (!name.startsWith(language)) return false;
    if (name.size() == language.size()) return true;
    const QChar next = name.at(language.size());
    return next == QLatin1Char('_') || next == QLatin1Char('.') || next == QLatin1Char('@') || next == QLatin1Char('-');
}

}  // namespace

bool EnglishLocale(const QProcessEnvironment& environment) {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1StringView(name));
        if (!locale.isEmpty()) break;
    }
    // The C locale speaks the program's own texts, whatever LANGUAGE says.
    if (locale.isEmpty() || locale == QLatin1StringView("C") || locale == QLatin1StringView("POSIX")) return false;
    const QString languages = environment.value(QStringLiteral("LANGUAGE"));
    if (!languages.isEmpty()) {
        // The first language we have texts for wins; Chinese is the sources'.
        for (const QString& language : languages.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (NamesLanguage(language, QLatin1StringView("en"))) return true;
            if (NamesLanguage(language, QLatin1StringView("zh"))) return false;
        }
        return false;
    }
    return NamesLanguage(locale, QLatin1StringView("en"));
}

bool EnglishLocale() { return EnglishLocale(QProcessEnvironment::systemEnvironment()); }

bool InstallTranslations(QCoreApplication& app) {
    if (!EnglishLocale()) return false;
    // A module that carries the layers again registers the same files once
    // more: each is installed once.
    const QDir folder(QStringLiteral(":/translations"));
    QSet<QString> installed;
    for (const QString& file : folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        if (installed.contains(file)) continue;
        auto* translator = new QTranslator(&app);
        if (translator->load(folder.filePath(file)) && QCoreApplication::installTranslator(translator))
            installed.insert(file);
        else
            delete translator;
    }
    return !installed.isEmpty();
}

}  // namespace quenth

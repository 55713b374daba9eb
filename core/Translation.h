#pragma once
// The program's texts are Chinese in the sources; an English translation is
// compiled into the programs and used only where the user's locale asks for
// English, so every other locale sees the program exactly as written.
#include <QProcessEnvironment>

class QCoreApplication;

namespace quenth {

// Whether the environment's language for messages is English, as gettext
// reads it: LANGUAGE first (its first entry we have texts for: en or zh),
// then LC_ALL, LC_MESSAGES, LANG; under the "C" or "POSIX" locale, or none,
// LANGUAGE is ignored and the texts stay Chinese.
bool EnglishLocale(const QProcessEnvironment& environment);
bool EnglishLocale();

// Under an English locale, installs on app every translation the program
// carries (:/translations/*.qm); true when it did.  Elsewhere it does
// nothing and returns false (the caller then keeps its Chinese set-up).
bool InstallTranslations(QCoreApplication& app);

}  // namespace quenth

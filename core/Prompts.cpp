/*
 * Routes modal questions and messages to one replaceable IPrompts object, held as a plain global
 * pointer without a lock. An installed object isn't owned, so it must stay alive until another is
 * set.
 */
#include "core/Prompts.h"

#include <QStringList>

#include <cstdio>

namespace quenth {
namespace {

class SilentPrompts final : public IPrompts {
public:
    void Message(const QString& text, const QString& caption, PromptOwner) override {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    }
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

SilentPrompts g_silent;
IPrompts* g_current = &g_silent;

}  // namespace

IPrompts& Prompts() { return *g_current; }

IPrompts* SetPrompts(IPrompts* p) {
    // The silent default is reported as nullptr, so the returned value can be passed back to
    // SetPrompts to restore what was there before.
    IPrompts* old = g_current == &g_silent ? nullptr : g_current;
    g_current = p ? p : &g_silent;
    return old;
}

void ShowMessage(const QString& text, const QString& caption, PromptOwner owner) {
    Prompts().Message(text, caption, owner);
}

// Both outputs are optional and stay untouched when the filter is malformed; parts after the
// second are ignored.
bool ParseFilter(const QString& filter, QString* description, QString* pattern) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "desc|pattern||" splits into desc, pattern, "", "".
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty()) return false;
    if (description) *description = parts[0];
    if (pattern) *pattern = parts[1];
    return true;
}

}  // namespace quenth

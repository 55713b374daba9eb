#pragma once
// What the screenshot programs share: prompts that print their messages
// (a message box would hide the window being shot) and a wait that keeps
// the event loop turning.
#include "core/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace quenth::test {

class PrintedPrompts final : public IPrompts {
public:
    void Message(const QString& text, const QString&, PromptOwner) override {
        std::printf("message: %s\n", qPrintable(text));
    }
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

// Lets the window paint and the map settle for ms milliseconds.
inline void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace quenth::test

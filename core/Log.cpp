/*
 * Puts the sink and both standard streams behind one mutex. The sink runs with that mutex held, so
 * it must not call LogLine, LogError or SetLogSink itself: the mutex isn't recursive.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace quenth {
namespace {

// Built on first use, so logging also works during static initialisation.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void LogLine(const std::string& line) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        Sink()(line);
        return;
    }
    // The only trace of an exchange: out at once.
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void LogError(const std::string& line) {
    std::lock_guard lock(SinkMutex());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    LogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

}  // namespace quenth

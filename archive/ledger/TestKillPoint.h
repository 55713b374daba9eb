#pragma once
// Points where the tests end a migration as `kill -9` would, chosen by the
// environment's QUENTH_TEST_KILL_AT: nothing after the point runs, not even
// exit handlers or SQLite's rollback.  Unset, as outside the tests, a point
// costs a comparison with an empty text.
#include <QByteArray>

#include <csignal>

namespace quenth {

inline void TestKillPoint(const QByteArray& point) {
    static const QByteArray at = qgetenv("QUENTH_TEST_KILL_AT");
    if (!at.isEmpty() && at == point) std::raise(SIGKILL);
}

}  // namespace quenth

#pragma once
// The one place that decides what the device commands talk to: the real
// instrument through hidapi, or the simulated instrument (--simulator[=STORE]).
#include <QString>
#include <QStringList>

#include <optional>

namespace quenth {

struct InstrumentChoice {
    bool simulator = false;
    QString storePath;  // empty: the built-in demo store
};

// Finds "--simulator" or "--simulator=STORE" among arguments.
InstrumentChoice ParseInstrumentChoice(const QStringList& arguments);

// Installs the chosen instrument for the rest of the run; without the
// simulator the transport in force (hidapi) stays.  With the simulator,
// loads the store file (a shorter file is zero-padded); false and a one-line
// error when it cannot be read or is larger than the store.
[[nodiscard]] bool UseInstrument(const InstrumentChoice& choice, QString* error = nullptr);

// Reads a raw store file; nothing (and error) when unreadable or too large.
[[nodiscard]] std::optional<QByteArray> LoadStoreFile(const QString& path, QString* error = nullptr);

}  // namespace quenth

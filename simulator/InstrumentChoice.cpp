/*
 * Turns the command line into a choice between the real instrument and a simulated one, then puts
 * that choice into force. The parsed choice goes to UseInstrument, which changes nothing for the
 * real instrument and otherwise installs a simulated one, paced like full-speed USB, over either
 * the demo store or a loaded file.
 */
#include "simulator/InstrumentChoice.h"

#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"

#include <QFile>

namespace quenth {
namespace {

// Full-speed USB hands over one 64-byte report per millisecond.
constexpr std::chrono::microseconds kFullSpeedPace{1000};

}  // namespace

InstrumentChoice ParseInstrumentChoice(const QStringList& arguments) {
    InstrumentChoice choice;
    const QString flag = QStringLiteral("--simulator");
    // A later STORE replaces an earlier one, but a bare flag leaves the path as it is.
    // "--simulator=" gives an empty path and so the demo store.
    for (const QString& a : arguments) {
        if (a == flag) {
            choice.simulator = true;
        } else if (a.startsWith(flag + QLatin1Char('='))) {
            choice.simulator = true;
            choice.storePath = a.mid(flag.size() + 1);
        }
    }
    return choice;
}

std::optional<QByteArray> LoadStoreFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the store file %1").arg(path);
        return std::nullopt;
    }
    if (file.size() > static_cast<qint64>(kSimulatedStoreSize)) {
        if (error)
            *error = QStringLiteral("%1 is larger than a record store (%2 bytes)").arg(path).arg(kSimulatedStoreSize);
        return std::nullopt;
    }
    return file.readAll();
}

bool UseInstrument(const InstrumentChoice& choice, QString* error) {
    if (!choice.simulator) return true;  // the real instrument, hidapi unless a test put another in
    SimulatorOptions options;
    options.pacePerReport = kFullSpeedPace;
    if (choice.storePath.isEmpty()) {
        // Built when the first command reaches the instrument.
        UseSimulatedInstrument(std::make_shared<SimulatedInstrument>(std::function<QByteArray()>(&DemoStore), options));
        return true;
    }
    // Loading comes first, so a failure leaves the transport in force untouched.
    std::optional<QByteArray> loaded = LoadStoreFile(choice.storePath, error);
    if (!loaded) return false;
    UseSimulatedInstrument(std::make_shared<SimulatedInstrument>(std::move(*loaded), options));
    return true;
}

}  // namespace quenth

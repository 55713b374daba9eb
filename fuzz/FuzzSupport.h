#pragma once
// Shared by the fuzz targets: a scratch working folder (in memory when the
// system has /dev/shm) and prompts that swallow every message.
#include "core/Prompts.h"

#include <QString>

namespace quenth::fuzz {

class QuietPrompts final : public IPrompts {
public:
    void Message(const QString&, const QString&, PromptOwner) override {}
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

// A fresh folder with tmp/ and nmea/, made once per process.
const QString& ScratchFolder();

}  // namespace quenth::fuzz

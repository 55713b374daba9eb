#pragma once
// Shared by the fuzz targets: a scratch folder (in memory when the system
// has /dev/shm).
#include <QString>

namespace quenth::fuzz {

// A fresh folder with tmp/ and nmea/, made once per process.
const QString& ScratchFolder();

}  // namespace quenth::fuzz

#pragma once
// RAII guards for the seams tests set: the working folder and the settings
// in force.  Each puts back what was there before.
#include "core/Settings.h"
#include "core/WorkingFolder.h"

namespace quenth::test {

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const QString& folder) { SetWorkingFolderOverride(folder); }
    ~ScopedWorkingFolder() { SetWorkingFolderOverride({}); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
};

class ScopedSettings {
public:
    explicit ScopedSettings(const Settings& settings) : previous_(CurrentSettings()) { SetCurrentSettings(settings); }
    ~ScopedSettings() { SetCurrentSettings(previous_); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    Settings previous_;
};

}  // namespace quenth::test

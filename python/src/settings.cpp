// Shared use of the process-wide language and time zone; see settings.h.
#include "python/src/settings.h"

namespace qtx::python {

namespace {

// The one copy of the settings that the host libraries hold, mirrored here:
// the key of the code they were last set for ("" when not known).
struct ProcessSettings {
    std::shared_mutex mutex;
    std::string key;  // guarded by mutex
};

ProcessSettings &processSettings() {
    static ProcessSettings settings;
    return settings;
}

}  // namespace

SettingsScope::SettingsScope(const std::string &key, const std::function<void()> &apply) {
    ProcessSettings &settings = processSettings();
    shared_ = std::shared_lock<std::shared_mutex>(settings.mutex);
    if (settings.key == key) return;
    shared_.unlock();
    exclusive_ = std::unique_lock<std::shared_mutex>(settings.mutex);
    if (settings.key != key) {
        settings.key.clear();
        apply();
        settings.key = key;
    }
}

SettingsIfShared::SettingsIfShared(const std::string &key)
    : lock_(processSettings().mutex, std::try_to_lock) {
    if (lock_.owns_lock() && processSettings().key != key) lock_.unlock();
}

ExclusiveSettings::ExclusiveSettings() : lock_(processSettings().mutex) {
    processSettings().key.clear();
}

void ExclusiveSettings::settled(const std::string &key) { processSettings().key = key; }

}  // namespace qtx::python

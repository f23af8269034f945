/*
 * The words' language and the time zone are process-wide settings of the
 * host libraries, while every Format has its own. A SettingsScope makes the
 * process's settings those of one code for as long as it lives: scopes of
 * codes with the same settings run at once (they only read them); a code
 * with other settings waits until no other scope is open, switches the
 * settings and formats alone.
 */
#pragma once

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace qtx::python {

class CompiledCode;

class SettingsScope {
  public:
    // key names the settings; apply() makes them the process's.
    SettingsScope(const std::string &key, const std::function<void()> &apply);
    explicit SettingsScope(CompiledCode &code);
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;

  private:
    std::shared_lock<std::shared_mutex> shared_;
    std::unique_lock<std::shared_mutex> exclusive_;
};

// The settings shared without waiting: held when they are key's already
// and the lock is free to share at once. Never blocks, so it may be taken
// with the GIL held.
class SettingsIfShared {
  public:
    explicit SettingsIfShared(const std::string &key);
    explicit operator bool() const { return lock_.owns_lock(); }

  private:
    std::shared_lock<std::shared_mutex> lock_;
};

// Alone with the process's settings, for code that changes them (a new
// code's configuration). Until settled(key) they count as unknown, so the
// next scope sets them again even when changing them failed half-way.
class ExclusiveSettings {
  public:
    ExclusiveSettings();
    ExclusiveSettings(const ExclusiveSettings &) = delete;
    ExclusiveSettings &operator=(const ExclusiveSettings &) = delete;
    void settled(const std::string &key);

  private:
    std::unique_lock<std::shared_mutex> lock_;
};

}  // namespace qtx::python

#pragma once
// Small stored preferences by key ("firstTimeUser", "debugPanel", ...), kept in "prefs.json" in the
// data folder and written atomically on every change.
#include <string>

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
void Save();
// Forget what was read, so the next call reads the file of the current data folder.
void Reload();
}  // namespace PlayerPrefs

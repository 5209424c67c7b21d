/*
 * Keeps settings in a map from key to a variant of int, float or text. The getters share one
 * lookup that gives the fallback when the key is missing or holds another kind, and the setters
 * replace both value and kind.
 */
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {

template <typename T, typename F>
static T Read(const auto& values, std::string_view key, F fallback) {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = values.find(key);
    if (it == values.end()) return T(fallback);
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T(fallback);
}

std::int32_t MemorySettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return Read<std::int32_t>(values_, key, fallback);
}
float MemorySettingsStore::GetFloat(std::string_view key, float fallback) const {
    return Read<float>(values_, key, fallback);
}
std::string MemorySettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    return Read<std::string>(values_, key, fallback);
}
void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    // After this a key that held a float is an int, so GetFloat on it returns its fallback.
    values_.insert_or_assign(std::string(key), value);
}
void MemorySettingsStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
}
void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}
bool MemorySettingsStore::HasKey(std::string_view key) const { return values_.contains(key); }
void MemorySettingsStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace quarrow

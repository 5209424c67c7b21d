#pragma once
// A settings store that lives in memory only: for tests and for a profile that cannot be opened.
#include <map>
#include <variant>

#include "platform/settings/SettingsStore.h"

namespace quarrow {

class MemorySettingsStore : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>> values_;
};

}  // namespace quarrow

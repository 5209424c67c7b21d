#pragma once
// The persistent key-value store on the device: ints (32-bit), floats and texts by key. Every
// write is committed before the call returns. A key holds one kind; reading it as another kind
// gives the default.
#include <cstdint>
#include <string>
#include <string_view>

namespace quarrow {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
};

}  // namespace quarrow

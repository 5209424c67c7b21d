#pragma once
// Reads one request's form fields, checking each once at the edge. The first problem found is
// kept as the one-line reason the client gets back with status 400; after it every read returns
// a harmless default, so a handler reads all it needs and then checks ok() once.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "leaderboard/UploadForm.h"

namespace quarrow::leaderboard {

class FormReader {
public:
    using Fields = std::multimap<std::string, std::string>;
    explicit FormReader(const Fields& fields) : fields_(fields) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // A leaderboard identity: 1 to 2,147,483,647.
    int Id(std::string_view name);
    // A player's name: 1 to 24 printable ASCII characters.
    std::string Name(std::string_view name);
    // Optional printable ASCII up to 32 characters; empty when absent.
    std::string Device(std::string_view name);
    // A whole number in [lo, hi].
    std::int32_t Int(std::string_view name, std::int64_t lo = INT32_MIN,
                     std::int64_t hi = INT32_MAX);
    // The same, or nothing when the field is absent.
    std::optional<std::int32_t> OptionalInt(std::string_view name);
    // A statistic named by its upload field, from the fixed list only.
    StatIndex Stat(std::string_view name);
    // The field must hold exactly this text.
    void Expect(std::string_view name, std::string_view text);
    // A well-formed token, or nothing when it is absent or malformed (the caller answers 403:
    // a bad token is a refusal, not a malformed request).
    std::optional<std::string> Token(std::string_view name);

private:
    // The field's only value; null (and an error, when required) if absent or repeated.
    const std::string* Get(std::string_view name, bool required);
    void Fail(std::string reason);

    const Fields& fields_;
    std::string error_;
};

// Printable ASCII (space to tilde) only.
bool IsPrintableAscii(std::string_view text);

}  // namespace quarrow::leaderboard

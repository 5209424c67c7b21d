// libFuzzer target: a form body posted to the leaderboard service, decoded as the HTTP library
// decodes it for the service, then read by every path's handler and by each field reader.
// A handler answers 200, 400 with a one-line reason, 403 or 409, and what reaches the storage
// has passed every check; each reader accepts exactly the texts its rule describes (worked out
// here independently) and keeps the first problem it meets.
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "leaderboard/Endpoints.h"
#include "leaderboard/FormReader.h"
#include "leaderboard/Limits.h"
#include "leaderboard/Token.h"
#include "platform/http/FormEncoding.h"

namespace {

using namespace quarrow::leaderboard;
using Fields = FormReader::Fields;

// A client that owns identity kOwnId sends this token.
constexpr int kOwnId = 7;
constexpr std::string_view kOwnToken = "0123456789abcdef0123456789abcdef";

bool Printable(std::string_view s) {
    for (char c : s)
        if (c < ' ' || c > '~') return false;
    return true;
}
bool Hex(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
// "-"? digits, as a number, or nothing (also past 18 digits, beyond every range used here).
std::optional<std::int64_t> Decimal(std::string_view s) {
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    if (s.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}
bool Name(std::string_view s) {
    return !s.empty() && s.size() <= limits::kMaxNameLength && Printable(s);
}
bool Device(std::string_view s) {
    return s.size() <= limits::kMaxDeviceLength && Printable(s);
}
bool Reason(const std::string& s) {
    return !s.empty() && s.size() <= 200 && Printable(s);
}

// A storage that holds one entry, answers from it, and checks that every value it is given is
// one the service's checks let through.
class CheckingStorage final : public Storage {
public:
    int HighestId() override { return kOwnId; }
    bool AddEntry(int id, std::string_view name, std::string_view hash) override {
        CheckEntry(id, hash);
        FUZZ_CHECK(Name(name));
        return id != kOwnId;
    }
    bool Authorised(int id, std::string_view hash) override {
        CheckEntry(id, hash);
        return id == kOwnId && hash == ownHash_;
    }
    bool UpdateEntry(int id, std::string_view hash, const EntryUpdate& update) override {
        FUZZ_CHECK(Name(update.name) && Device(update.device));
        return Authorised(id, hash);
    }
    std::vector<RankedRow> Top(StatIndex stat, int count) override {
        FUZZ_CHECK(stat < kStatFields.size());
        FUZZ_CHECK(count >= 1 && count <= limits::kMaxRows);
        return {{"Ann", 12345}, {"Bo", -7}};
    }
    std::optional<OwnRank> RankOf(int id, StatIndex stat) override {
        FUZZ_CHECK(id == kOwnId && stat < kStatFields.size());
        return OwnRank{3, "Ann", 1000};
    }
    std::optional<bool> Banned(int id) override {
        FUZZ_CHECK(id == kOwnId);
        return false;
    }
    bool SetBanned(int, bool) override { return false; }
    std::optional<EntrySnapshot> Snapshot(int) override { return std::nullopt; }
    std::int64_t EntryCount() override { return 1; }
    void Ping() override {}
    int TestHighestId() override { return 3; }
    void TestPut(int id, std::string_view name, std::int32_t) override {
        FUZZ_CHECK(id >= 1 && Name(name));
    }
    std::vector<TestScore> TestScores() override { return {{1, "Ann", 5}}; }
    int TestDelete(std::string_view name) override {
        FUZZ_CHECK(Name(name));
        return 1;
    }

private:
    static void CheckEntry(int id, std::string_view hash) {
        FUZZ_CHECK(id >= 1);
        FUZZ_CHECK(Hex(hash, 64));
    }
    const std::string ownHash_ = HashToken(kOwnToken);
};

void CheckHandlers(const Fields& fields) {
    CheckingStorage storage;
    Endpoints endpoints(storage);
    for (const Route& route : Routes()) {
        const Reply reply = (endpoints.*route.handler)(fields);
        const std::string_view path = route.path;
        switch (reply.status) {
            case 200:
                if (path == "/Quarrow/AddScore.php") FUZZ_CHECK(Hex(reply.body, 32));
                if (path == "/Quarrow/UpdateScore.php") FUZZ_CHECK(reply.body == "OK");
                break;
            case 400:
                FUZZ_CHECK(Reason(reply.body));
                break;
            case 403:
            case 409:
                break;
            default:
                FUZZ_CHECK(false);
        }
    }
}

// One reader per rule, on a field that may be absent, repeated or anything at all.
void CheckReaders(const Fields& fields, const std::string& key) {
    const std::size_t count = fields.count(key);
    const std::string value = count ? fields.find(key)->second : std::string();
    const bool one = count == 1;
    // A reason names the field; the service's own names are plain words.
    const bool plainKey = Printable(key) && key.size() <= 32;
    {
        FormReader in(fields);
        const std::int32_t v = in.Int(key, -1000, 1000000);
        const auto d = Decimal(value);
        const bool accepted = one && d && *d >= -1000 && *d <= 1000000;
        FUZZ_CHECK(in.ok() == accepted);
        if (accepted) FUZZ_CHECK(v == *d);
        if (!accepted && plainKey) FUZZ_CHECK(Reason(in.error()));
    }
    {
        FormReader in(fields);
        const std::int32_t v = in.Int(key);
        const auto d = Decimal(value);
        const bool accepted = one && d && *d >= INT32_MIN && *d <= INT32_MAX;
        FUZZ_CHECK(in.ok() == accepted);
        if (accepted) FUZZ_CHECK(v == *d);
        FormReader optional(fields);
        const bool read = optional.OptionalInt(key).has_value();
        FUZZ_CHECK(read == (count > 0));
        FUZZ_CHECK(optional.ok() == (accepted || count == 0));
    }
    {
        FormReader in(fields);
        const std::string name = in.Name(key);
        FUZZ_CHECK(in.ok() == (one && Name(value)));
        if (in.ok()) FUZZ_CHECK(name == value);
    }
    {
        FormReader in(fields);
        const std::string device = in.Device(key);
        FUZZ_CHECK(in.ok() == (count == 0 || (one && Device(value))));
        if (in.ok()) FUZZ_CHECK(device == value);
    }
    {
        FormReader in(fields);
        const auto token = in.Token(key);
        FUZZ_CHECK(in.ok());  // a bad token is a refusal (403), never a malformed form
        FUZZ_CHECK(token.has_value() == (one && Hex(value, limits::kTokenLength)));
    }
    {
        FormReader in(fields);
        const StatIndex stat = in.Stat(key);
        const auto known = FindStat(value);
        FUZZ_CHECK(in.ok() == (one && known.has_value()));
        if (in.ok()) FUZZ_CHECK(kStatFields[stat].field == value);
    }
    {
        // The first problem is the one reported, whatever is read after it.
        FormReader in(fields);
        in.Expect(key, "Banned");
        const std::string first = in.error();
        in.Name("");
        in.Int(key, 1, 0);
        if (!first.empty()) FUZZ_CHECK(in.error() == first);
        if (plainKey) FUZZ_CHECK(Reason(in.error()));
    }
}

httplib::Params Parse(const std::string& body) {
    httplib::Params fields;
    httplib::detail::parse_query_text(body, fields);
    return fields;
}

// The game encodes a form that the service reads back field for field. (The HTTP library keeps
// one of two identical name=value pairs, so a form is compared without such repeats.)
void CheckClientEncoding(const Fields& fields) {
    quarrow::http::Form form(fields.begin(), fields.end());
    Fields distinct;
    for (const auto& field : fields) {
        const auto [first, last] = distinct.equal_range(field.first);
        bool repeat = false;
        for (auto it = first; it != last; ++it) repeat = repeat || it->second == field.second;
        if (!repeat) distinct.insert(field);
    }
    FUZZ_CHECK(Parse(quarrow::http::EncodeForm(form)) == distinct);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > limits::kMaxBodyBytes) return 0;  // the server refuses it before any reading
    const Fields fields = Parse(std::string(reinterpret_cast<const char*>(data), size));
    CheckClientEncoding(fields);
    CheckHandlers(fields);
    std::set<std::string> keys{"ID", "Name", "Device", "Token", "VariableName"};
    for (const auto& [key, value] : fields)
        if (keys.size() < 12) keys.insert(key);
    for (const std::string& key : keys) CheckReaders(fields, key);
    return 0;
}

/*
 * Answers each request by reading its fields through a FormReader, refusing with 400 if one is
 * bad, then calling the storage and turning the result into a reply. A failed getter returns a
 * placeholder, so no field value may reach the storage before in.ok() has been checked. Tokens are
 * judged after that check, so a bad field gives 400 even when the token is wrong too. Handlers
 * share nothing between requests but the storage.
 */
#include "leaderboard/Endpoints.h"

#include <fmt/format.h>

#include "leaderboard/BoardText.h"
#include "leaderboard/FormReader.h"
#include "leaderboard/Limits.h"
#include "leaderboard/Token.h"

namespace quarrow::leaderboard {

namespace {

Reply Refused(const FormReader& in) {
    return {400, in.error()};
}
Reply Forbidden() {
    return {403, "wrong or missing token"};
}
Reply Text(std::string body) {
    return {200, std::move(body)};
}

}  // namespace

// A missing or malformed token is refused without asking the storage, which is given the token's
// hash and not the token.
bool Endpoints::Owns(int id, const std::optional<std::string>& token) {
    return token && storage_.Authorised(id, HashToken(*token));
}

Reply Endpoints::GetId(const Fields&) {
    return Text(std::to_string(storage_.HighestId()));
}

Reply Endpoints::AddScore(const Fields& fields) {
    FormReader in(fields);
    const int id = in.Id("ID");
    const std::string name = in.Name("Name");
    if (!in.ok()) return Refused(in);
    // 409, as for a taken number: the client asks GetID again and takes the next one.
    const std::int64_t highest = storage_.HighestId();
    // The sum is taken in 64 bits, so it cannot wrap near the largest int. If the highest were 100
    // and the lead 5, 105 would pass and 106 would be refused.
    if (id > highest + limits::kMaxIdentityLead)
        return {409, fmt::format("ID must be at most {}: new identities follow the highest in use",
                                 highest + limits::kMaxIdentityLead)};
    const std::string token = NewToken();
    // AddEntry has the last word on whether the number is free, since another request may have
    // taken it after HighestId was read. The token goes out in this one reply, after its hash has
    // been stored.
    if (!storage_.AddEntry(id, name, HashToken(token))) return {409, "ID is already registered"};
    return Text(token);
}

Reply Endpoints::UpdateScore(const Fields& fields) {
    FormReader in(fields);
    const int id = in.Id("ID");
    EntryUpdate update;
    update.name = in.Name("Name");
    update.device = in.Device("Device");
    // The same index serves the field table and the update, so their order must agree. An absent
    // statistic stays empty; a malformed one refuses the whole update.
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        update.stats[i] = in.OptionalInt(kStatFields[i].field);
    const auto token = in.Token(kTokenField);
    if (!in.ok()) return Refused(in);
    // The hash travels with the update, so a single storage call both checks and writes; its false
    // is answered as a wrong token.
    if (!token || !storage_.UpdateEntry(id, HashToken(*token), update)) return Forbidden();
    return Text("OK");
}

Reply Endpoints::RetrieveAttribute(const Fields& fields) {
    FormReader in(fields);
    const StatIndex stat = in.Stat("VariableName");
    const int count = in.Int("NumToDisplay", 1, limits::kMaxRows);
    if (!in.ok()) return Refused(in);
    const auto rows = storage_.Top(stat, count);
    return Text(RankingText(rows));
}

Reply Endpoints::RetrieveMyAttribute(const Fields& fields) {
    FormReader in(fields);
    const int id = in.Id("ID");
    const StatIndex stat = in.Stat("VariableName");
    // Checked like the ranking's, though one line is the same whatever the list's length.
    in.Int("NumToDisplay", 1, limits::kMaxRows);
    const auto token = in.Token(kTokenField);
    if (!in.ok()) return Refused(in);
    if (!Owns(id, token)) return Forbidden();
    // An owner without a rank still gets 200, with the note from OwnLineText as the body.
    return Text(OwnLineText(storage_.RankOf(id, stat)));
}

Reply Endpoints::CheckBanned(const Fields& fields) {
    FormReader in(fields);
    const int id = in.Id("ID");
    in.Expect("VariableName", "Banned");
    const auto token = in.Token(kTokenField);
    if (!in.ok()) return Refused(in);
    if (!Owns(id, token)) return Forbidden();
    // No ban answer from the storage counts as not banned.
    return Text(storage_.Banned(id).value_or(false) ? "1" : "0");
}

Reply Endpoints::TestGetScores(const Fields&) {
    const auto rows = storage_.TestScores();
    return Text(TestBoardText(rows));
}

Reply Endpoints::TestGetId(const Fields&) {
    return Text(std::to_string(storage_.TestHighestId()));
}

Reply Endpoints::TestAddScore(const Fields& fields) {
    FormReader in(fields);
    const int id = in.Id("ID");
    const std::string name = in.Name("Name");
    const std::int32_t score = in.Int("Score");
    if (!in.ok()) return Refused(in);
    storage_.TestPut(id, name, score);
    return Text("OK");
}

Reply Endpoints::TestDeleteEntry(const Fields& fields) {
    FormReader in(fields);
    const std::string name = in.Name("Name");
    if (!in.ok()) return Refused(in);
    return Text(fmt::format("Deleted {}", storage_.TestDelete(name)));
}

Reply Endpoints::Health() {
    // A StorageError becomes 503 here, while the other handlers let it through to the caller.
    try {
        storage_.Ping();
        return Text("ok");
    } catch (const StorageError&) {
        return {503, "storage unavailable"};
    }
}

std::span<const Route> Routes() {
    // Static because the returned span points into the table after the call has ended.
    static constexpr Route kRoutes[] = {
        {"/Quarrow/GetID.php", &Endpoints::GetId},
        {"/Quarrow/AddScore.php", &Endpoints::AddScore},
        {"/Quarrow/UpdateScore.php", &Endpoints::UpdateScore},
        {"/Quarrow/RetrieveAttribute.php", &Endpoints::RetrieveAttribute},
        {"/Quarrow/RetrieveMyAttribute.php", &Endpoints::RetrieveMyAttribute},
        {"/Quarrow/CheckBanned.php", &Endpoints::CheckBanned},
        {"/TestPHP/TestGetScores.php", &Endpoints::TestGetScores},
        {"/TestPHP/TestGetID.php", &Endpoints::TestGetId},
        {"/TestPHP/TestAddScore.php", &Endpoints::TestAddScore},
        {"/TestPHP/TestDeleteEntry.php", &Endpoints::TestDeleteEntry},
    };
    return kRoutes;
}

}  // namespace quarrow::leaderboard

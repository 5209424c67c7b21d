#pragma once
// What each leaderboard path answers, apart from HTTP: form fields in, status and plain text
// out. Every field is checked here, once; a refusal carries a one-line reason and changes
// nothing. Storage errors are left to the caller (the server answers 500).
//
// Identities are protected by a token: AddScore hands a new identity's secret to its client,
// and the requests that act on an identity (UpdateScore, RetrieveMyAttribute, CheckBanned) carry
// it in "Token"; a wrong or missing one gets 403. A new identity follows the highest in use, by
// at most limits::kMaxIdentityLead (else 409, as for a taken one).
//
// A banned entry stays on the board: the ban check tells its client, which renames the player
// and uploads the new name, and the rankings show the entry under it.
#include <map>
#include <span>
#include <string>

#include "leaderboard/Storage.h"

namespace quarrow::leaderboard {

struct Reply {
    int status = 200;
    std::string body;
};

class Endpoints {
public:
    using Fields = std::multimap<std::string, std::string>;
    explicit Endpoints(Storage& storage) : storage_(storage) {}

    Reply GetId(const Fields& in);
    Reply AddScore(const Fields& in);
    Reply UpdateScore(const Fields& in);
    Reply RetrieveAttribute(const Fields& in);
    Reply RetrieveMyAttribute(const Fields& in);
    Reply CheckBanned(const Fields& in);

    Reply TestGetScores(const Fields& in);
    Reply TestGetId(const Fields& in);
    Reply TestAddScore(const Fields& in);
    Reply TestDeleteEntry(const Fields& in);

    // "ok" while the database answers, else 503.
    Reply Health();

private:
    // The token's owner is the entry with this id; false (answer 403) otherwise.
    bool Owns(int id, const std::optional<std::string>& token);
    Storage& storage_;
};

struct Route {
    const char* path;
    Reply (Endpoints::*handler)(const Endpoints::Fields&);
};

// Every form-post path the service answers.
std::span<const Route> Routes();

inline constexpr const char* kTokenField = "Token";

}  // namespace quarrow::leaderboard

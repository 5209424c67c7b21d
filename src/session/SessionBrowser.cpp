// The session browser: the relay's list, the name filter, joining a session and a failed join.
#include <cctype>

#include "net/NetSession.h"
#include "platform/core/Log.h"
#include "session/SessionLink.h"
#include "session/SessionMenu.h"
#include "session/SessionNotice.h"

namespace quarrow {
namespace {

// tolower is undefined for most negative values, so a char outside ASCII goes through unsigned
// char first.
char Lower(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

void SessionMenu::OnSessionListChanged(const std::vector<SessionInfo>& sessions) {
    ++listReports;
    // While a filter is set the rows stay as they are, so a new report cannot bring hidden ones
    // back.
    if (searchingForGames) return;
    DestroySessionEntries();
    searchingForGamesLS.SetShown(sessions.empty());
    noServersFoundTMP.SetShown(sessions.empty());
    for (const SessionInfo& s : sessions) CreateServerText(s);
}

void SessionMenu::CreateServerText(const SessionInfo& session) {
    SessionEntry entry;
    entry.session = session;
    entry.button.rect = sessionTextSize;
    entry.button.label = session.name;
    // The row count before the add is the new row's place: with a spacing of 70 the rows sit at 0,
    // 70 and 140.
    entry.offset = sessionDisplayOffset * float(sessionTMPs().size());
    // The button holds its own copy of the session, since the reported list is only borrowed for
    // this call.
    entry.button.onClick = [this, session] { JoinGame(session); };
    sessionsContainer.Add(std::move(entry));
}

void SessionMenu::DestroySessionEntries() {
    sessionsContainer.Clear();
}

void SessionMenu::SearchGames(const std::string& name) {
    searchingForGames = !name.empty();
    Log::Infof("You searched for games with name: {} Number of Sessions is {}", name,
               sessionTMPs().size());
    int shown = 0;
    for (SessionEntry& entry : sessionTMPs()) {
        const std::string& text = entry.button.label;
        bool matches = true;
        // A case-blind prefix test: "al" keeps "Alpha" and "ALPS" but hides "Royal"; a label
        // shorter than the filter fails, and an empty filter shows every row.
        for (std::size_t k = 0; k < name.size() && matches; ++k)
            matches = k < text.size() && Lower(text[k]) == Lower(name[k]);
        if (!matches) Log::Info("Case didnt match");
        entry.button.SetShown(matches);
        // The shown entries close up, in list order.
        if (matches) entry.offset = sessionDisplayOffset * float(shown++);
    }
}

void SessionMenu::JoinGame(const SessionInfo& session) {
    sessionName = session.name;
    SessionNotice::Of(engine()).Clear();
    Update();
    // Shown before the call, so that a refusal at once is handled by OnConnectFailed as a join in
    // progress.
    joiningServerLS.Show();
    if (!SessionLink::Of(engine()).join(Net(), session))
        OnConnectFailed(std::string(), "The session could not be joined");
}

void SessionMenu::OnConnectFailed(const std::string&, const std::string& reason) {
    if (joiningServerLS.shown) {
        Log::Errorf("The session {} no longer exists", sessionName);
        joiningServerLS.Hide();
    }
    ShowNotice(reason);
    // Hidden rows count too: two or more stay for another try, while a lone entry is removed.
    if (sessionTMPs().size() > 1) return;
    DestroySessionEntries();
}

}  // namespace quarrow

/*
 * Accepts connections on one epoll thread and passes each to a pool of blocking workers once
 * enough of its bytes can be peeked. Run drives AcceptAll and OnReadable, then on each pass closes
 * held sockets past their deadline and shuts down overdue ones in workers. A socket moves from
 * held_ to queue_ to a worker, and counts against its address until Release. held_ and heldOrder_
 * are used without a lock, so Run must have returned before the gate is destroyed. Stop must come
 * before Join, or the workers wait forever.
 */
#include "leaderboard/ConnectionGate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <stdexcept>

#include "leaderboard/Limits.h"

namespace quarrow::leaderboard {

namespace {

// A header past this is refused by the reader anyway: hand it over so it says so.
constexpr std::size_t kHeaderMax = 8192;
// Also the size of the buffer OnReadable peeks into; a peek that fills it is dispatched as it is,
// since no more could be seen.
constexpr std::size_t kPeekMax = kHeaderMax + limits::kMaxBodyBytes + 1024;
constexpr int kTickMs = 50;  // how often deadlines are looked at

std::string PeerAddress(const sockaddr_storage& a) {
    // Stays "?" for any other address family, so such peers share one count under the cap.
    char text[INET6_ADDRSTRLEN] = "?";
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

// Unread bytes would make the close a reset; read away, the peer sees a plain end.
void CloseQuietly(int fd) {
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    ::close(fd);
}

// accept4 made the socket non-blocking for the gate; a worker's reads have to wait for bytes.
void SetBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// A refusal the peer can read, sent without waiting: the socket is closed right after.
void RefuseBusy(int fd) {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Length: 34\r\nConnection: close\r\n\r\ntoo many connections from address";
    // Without MSG_NOSIGNAL a peer that has already gone would raise SIGPIPE, which by default ends
    // the process.
    [[maybe_unused]] const auto sent = ::send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
    ::close(fd);
}

bool NoCaseEqual(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool HoldsWholeRequest(std::string_view bytes) {
    const auto end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) return false;
    // Keeps the line break of the last header line, so that every line after the request line lies
    // between two breaks.
    const std::string_view header = bytes.substr(0, end + 2);
    std::size_t length = 0;
    for (std::size_t at = header.find("\r\n"); at != std::string_view::npos;) {
        const std::size_t next = header.find("\r\n", at + 2);
        if (next == std::string_view::npos) break;
        const std::string_view line = header.substr(at + 2, next - at - 2);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos &&
            NoCaseEqual(line.substr(0, colon), "Content-Length")) {
            // Parsing into an unsigned type fails on a sign, on missing digits and on overflow.
            std::string_view v = line.substr(colon + 1);
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            // A length the reader will refuse: let it refuse now.
            if (std::from_chars(v.data(), v.data() + v.size(), length).ec != std::errc())
                return true;
        }
        at = next;
    }
    // Without a Content-Length the length stays 0 and the header alone is enough. For a length of
    // 5, two bytes after the blank line give false and five give true. A length beyond the peek
    // buffer could never be seen whole, so it is handed over now.
    return length > kPeekMax || bytes.size() - (end + 4) >= length;
}

bool HoldsWholeFirstRecord(std::string_view bytes) {
    if (bytes.size() < 5) return false;
    if (bytes[0] != 0x16) return true;  // no handshake: the reader refuses it at once
    // The length is stored high byte first and leaves out the 5-byte record header: 0x02 0x00 is
    // 512, so 517 bytes are needed.
    const std::size_t length = (std::size_t(std::uint8_t(bytes[3])) << 8) | std::uint8_t(bytes[4]);
    return bytes.size() >= 5 + length;
}

ConnectionGate::ConnectionGate(GateOptions options, Serve serve)
    : options_(options), serve_(std::move(serve)) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot create the connection gate");
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    // At least one worker runs whatever the option says, or dispatched sockets would wait in the
    // queue for good.
    for (int i = 0; i < std::max(1, options_.workers); ++i)
        workers_.emplace_back([this] { Work(); });
}

ConnectionGate::~ConnectionGate() {
    Stop();
    Join();
    // The workers have ended by now, so sockets still held or queued have no other owner to close
    // them.
    for (const auto& [fd, held] : held_) ::close(fd);
    for (const Ready& r : queue_) ::close(r.fd);
    ::close(epoll_);
    ::close(wake_);
}

void ConnectionGate::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its wait condition and going to
        // sleep cannot miss the notification.
        stopping_ = true;
    }
    ready_.notify_all();
    // Ends a running epoll_wait at once instead of after the rest of its tick.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
}

void ConnectionGate::Join() {
    for (auto& w : workers_)
        if (w.joinable()) w.join();
}

void ConnectionGate::Run(int listenFd) {
    // Non-blocking, so AcceptAll can loop until nothing is left instead of hanging in accept4 with
    // the held sockets unattended.
    fcntl(listenFd, F_SETFL, fcntl(listenFd, F_GETFL) | O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listenFd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listenFd, &ev);
    epoll_event events[256];
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        const int n = epoll_wait(epoll_, events, 256, kTickMs);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_) continue;
            if (fd == listenFd)
                AcceptAll(listenFd);
            else
                OnReadable(fd, events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR));
        }
        // Both checks run after each wait, with or without events, so a silent peer still meets
        // its deadline.
        CloseExpired();
        ShutDownOverdue();
    }
    epoll_ctl(epoll_, EPOLL_CTL_DEL, listenFd, nullptr);
}

void ConnectionGate::AcceptAll(int listenFd) {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (int(held_.size()) >= options_.maxHeld) EvictOldest();
        const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: the longest-held peer makes room for the new one.
            if ((errno == EMFILE || errno == ENFILE) && EvictOldest()) continue;
            return;  // drained
        }
        std::string address = PeerAddress(peer);
        {
            std::lock_guard lock(mutex_);
            // Counts from accept until Release, so queued connections and those being answered use
            // up the cap too. With a cap of 64 and 64 open, the next one is refused and the count
            // stays at 64.
            int& open = perAddress_[address];
            if (open >= options_.perAddressCap) {
                ++refusedOverCap_;
                RefuseBusy(fd);
                continue;
            }
            ++open;
        }
        held_[fd] = {std::move(address),
                     std::chrono::steady_clock::now() + options_.requestDeadline, ++serial_};
        heldOrder_.emplace_back(fd, serial_);
        epoll_event ev{};
        // Edge-triggered: bytes are only peeked at, so a level trigger would fire without pause.
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        ev.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    }
}

void ConnectionGate::OnReadable(int fd, bool hungUp) {
    // An earlier event of the same batch may have led AcceptAll to evict this socket.
    if (!held_.count(fd)) return;
    if (hungUp) {
        Dispatch(fd);  // the reader sees the close
        return;
    }
    std::string bytes(kPeekMax, '\0');
    // Peeked bytes stay in the socket, so the worker reads the request from its first byte.
    const auto got = ::recv(fd, bytes.data(), bytes.size(), MSG_PEEK);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    const std::string_view seen(bytes.data(), got > 0 ? std::size_t(got) : 0);
    // An end of stream or a hard error is handed over too, for the serve function to meet.
    // Otherwise the socket stays held, and the next arrival is judged together with the bytes
    // already there.
    if (got <= 0 || seen.size() == kPeekMax ||
        (options_.tls ? HoldsWholeFirstRecord(seen) : HoldsWholeRequest(seen)))
        Dispatch(fd);
}

void ConnectionGate::Dispatch(int fd) {
    // Leaves the epoll set before a worker can take it, so the gate and a worker never handle the
    // socket at the same time.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    auto it = held_.find(fd);
    std::string address = std::move(it->second.address);
    held_.erase(it);
    SetBlocking(fd);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({fd, std::move(address)});
    }
    ready_.notify_one();
}

void ConnectionGate::CloseExpired() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        ++closedAtDeadline_;
        // Steps on before the erase, which invalidates just the iterator of the erased entry.
        Close(it++);
    }
    while (!heldOrder_.empty()) {  // forget the closed and dispatched at the front
        auto it = held_.find(heldOrder_.front().first);
        if (it != held_.end() && it->second.serial == heldOrder_.front().second) break;
        heldOrder_.pop_front();
    }
}

void ConnectionGate::Close(std::unordered_map<int, Held>::iterator it) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
    CloseQuietly(it->first);
    // Must come before the erase, as the address lives in the entry.
    Release(it->second.address);
    held_.erase(it);
}

bool ConnectionGate::EvictOldest() {
    while (!heldOrder_.empty()) {
        const auto [fd, serial] = heldOrder_.front();
        heldOrder_.pop_front();
        auto it = held_.find(fd);
        // The pair is stale: its connection was dispatched or closed, and the descriptor number
        // may already belong to a newer one.
        if (it == held_.end() || it->second.serial != serial) continue;
        ++evicted_;
        Close(it);
        return true;
    }
    return false;
}

void ConnectionGate::ShutDownOverdue() {
    const auto now = std::chrono::steady_clock::now();
    // Held through the loop so that Work cannot close a guard between its lookup and its shutdown.
    std::lock_guard lock(mutex_);
    for (auto& [guard, due] : busy_) {
        if (due > now) continue;
        ::shutdown(guard, SHUT_RDWR);  // the worker's reads and writes fail, and it lets go
        // Keeps the entry from being shut down and counted again on later passes; its worker
        // erases it.
        due = std::chrono::steady_clock::time_point::max();
        ++shutDownOverdue_;
    }
}

void ConnectionGate::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = perAddress_.find(address);
    // Dropping the entry at zero stops the map from growing with each address ever seen.
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

void ConnectionGate::Work() {
    for (;;) {
        Ready next;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping wins over a non-empty queue; the destructor closes what is left there.
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // The duplicate refers to the same connection, so a shutdown through it also ends the
        // worker's reads and writes. If dup fails, the request is served without an overdue limit.
        const int guard = ::dup(next.fd);
        if (guard >= 0) {
            std::lock_guard lock(mutex_);
            busy_[guard] = std::chrono::steady_clock::now() + options_.requestDeadline;
        }
        serve_(next.fd);
        if (guard >= 0) {
            // Erasing and closing under one lock means ShutDownOverdue never finds a guard whose
            // number has been closed and perhaps reused.
            std::lock_guard lock(mutex_);
            busy_.erase(guard);
            ::close(guard);
        }
        Release(next.address);
    }
}

}  // namespace quarrow::leaderboard

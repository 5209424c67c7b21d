#pragma once
// Database connections shared by the service's request threads: a thread leases one, uses it
// alone, and gives it back. At most `capacity` exist; a lease waits while all are out. A
// connection that failed is dropped instead of returned, and a fresh one opened when needed.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quarrow::leaderboard {

template <typename Connection>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;
    ConnectionPool(int capacity, Opener open) : capacity_(capacity), open_(std::move(open)) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c)
            : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) { o.pool_ = nullptr; }
        Lease(const Lease&) = delete;
        ~Lease() {
            if (pool_) pool_->Return(std::move(c_));
        }
        Connection& operator*() const { return *c_; }
        Connection* operator->() const { return c_.get(); }
        // The connection is broken: close it rather than hand it to the next request.
        void Discard() { c_.reset(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> c_;
    };

    // Throws whatever the opener throws; the slot is free again then.
    Lease Acquire() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return !idle_.empty() || open_count_ < capacity_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        ++open_count_;
        lock.unlock();
        try {
            return Lease(*this, open_());
        } catch (...) {
            Return(nullptr);
            throw;
        }
    }

private:
    void Return(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            if (c)
                idle_.push_back(std::move(c));
            else
                --open_count_;
        }
        freed_.notify_one();
    }

    const int capacity_;
    Opener open_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_count_ = 0;
};

}  // namespace quarrow::leaderboard

#pragma once
// A guard against an open of a FIFO that blocks: while it lives, a thread of
// its own waits, and once a grace period has passed without Stop it opens
// the FIFO as a writer again and again (non-blocking, so it never waits
// itself), which lets go a reader blocked in its open. Each open that
// succeeded is counted: a reader was there. Code that never opens the FIFO
// for longer than an instant, and is done within the grace period, sees no
// writer at all; code that blocks in an open fails the test instead of
// hanging it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testhelpers {

class TFifoRelease {
public:
    explicit TFifoRelease(std::string path, std::chrono::milliseconds grace = std::chrono::seconds(10))
        : path_(std::move(path))
    {
        thread_ = std::thread([this, grace] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopped_.wait_for(lock, grace, [this] { return stop_; })) return;
            while (!stop_) {
                lock.unlock();
                const int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    ::close(w);
                    lock.lock();
                    ++released_;
                } else {
                    lock.lock();
                }
                stopped_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stop_; });
            }
        });
    }
    ~TFifoRelease() { Stop(); }
    TFifoRelease(const TFifoRelease&) = delete;
    TFifoRelease& operator=(const TFifoRelease&) = delete;

    // Ends the guard and gives how many times a reader was let go (or was
    // found in its open).
    int Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) thread_.join();
        return released_;
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    int released_ = 0;
    std::thread thread_;
};

}  // namespace testhelpers

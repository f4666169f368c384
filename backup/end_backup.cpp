// The automatic backup at the end of a run, on a thread of its own: the window closes at once,
// and the process waits for the backup before it ends.

#include "backup/archive.h"

#include <mutex>
#include <thread>
#include <vector>

namespace quor {

namespace {

class EndBackups {
public:
    ~EndBackups() { wait(); }
    void start(std::function<void()> job) {
        const std::lock_guard<std::mutex> hold(mutex_);
        threads_.emplace_back(std::move(job));
    }
    void wait() {
        std::vector<std::thread> running;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            running.swap(threads_);
        }
        for (std::thread& t : running)
            t.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

EndBackups& endBackups() {
    static EndBackups backups;
    return backups;
}

} // namespace

void StartEndBackup(std::function<void()> job) {
    endBackups().start(std::move(job));
}

void WaitForEndBackups() {
    endBackups().wait();
}

} // namespace quor

#include "platform/parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace plat {

namespace {

constexpr int kMostThreads = 8;  // past this, the memory the items write is the limit

std::atomic<int> g_threads{std::clamp(QThread::idealThreadCount(), 1, kMostThreads)};

}  // namespace

// What the threads of one job share. Held by every thread given it, so that a thread which
// only comes to it after the job has ended finds nothing left and touches nothing of the
// caller's.
struct ParallelJobState {
    std::size_t count = 0;
    std::size_t grain = 1;
    std::function<std::function<void(std::size_t)>()> makeItem;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    bool waited = false;

    // Takes items until none are left. The items a thread takes count as done only once
    // its own state is gone, and Wait waits for all of them.
    void Take() {
        std::size_t begin = next.fetch_add(grain, std::memory_order_relaxed);
        if (begin >= count) return;
        std::size_t finished = 0;
        try {
            const std::function<void(std::size_t)> item = makeItem();
            while (begin < count) {
                const std::size_t end = std::min(count, begin + grain);
                for (std::size_t i = begin; i < end; ++i) item(i);
                finished += end - begin;
                begin = next.fetch_add(grain, std::memory_order_relaxed);
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
            // The items in hand and those no thread has taken yet are given up.
            while (begin < count) {
                finished += std::min(count, begin + grain) - begin;
                begin = next.fetch_add(grain, std::memory_order_relaxed);
            }
        }
        if (done.fetch_add(finished, std::memory_order_acq_rel) + finished == count) done.notify_all();
    }
};

namespace {

// Threads that stay, so that a job does not wait for threads to start. Never destroyed:
// they sleep until the process ends.
class Workers {
public:
    static Workers& Get() {
        static Workers* workers = new Workers;
        return *workers;
    }

    // Hands the job to `helpers` of the threads. Only the first is woken here: waking
    // threads costs the waker, so each one woken wakes the next. Where no more threads can
    // be started, the job goes to those there are (none: the caller does it all in Wait).
    void Start(const std::shared_ptr<ParallelJobState>& job, int helpers) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            try {
                while (threads_ < helpers) {
                    std::thread([this] { Serve(); }).detach();
                    ++threads_;
                }
            } catch (...) {
            }
            if (threads_ == 0) return;
            job_ = job;
            wanted_ = std::min(helpers, threads_);
        }
        wake_.notify_one();
    }

private:
    void Serve() {
        for (;;) {
            std::shared_ptr<ParallelJobState> job;
            bool more;
            {
                std::unique_lock<std::mutex> lock(lock_);
                wake_.wait(lock, [&] { return wanted_ > 0; });
                job = job_;
                more = --wanted_ > 0;
                if (!more) job_.reset();
            }
            if (more) wake_.notify_one();
            job->Take();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    int threads_ = 0;  // started, each serving until the process ends
    std::shared_ptr<ParallelJobState> job_;
    int wanted_ = 0;
};

}  // namespace

int ParallelThreads() { return g_threads.load(std::memory_order_relaxed); }

void SetParallelThreads(int n) { g_threads.store(std::clamp(n, 1, kMostThreads), std::memory_order_relaxed); }

ParallelJob::ParallelJob(std::size_t count, std::size_t grain,
                         std::function<std::function<void(std::size_t)>()> makeItem)
    : state_(std::make_shared<ParallelJobState>()) {
    state_->count = count;
    state_->grain = std::max<std::size_t>(grain, 1);
    state_->makeItem = std::move(makeItem);
    const std::size_t chunks = (count + state_->grain - 1) / state_->grain;
    // The caller takes part in Wait, so one chunk is the caller's.
    const int helpers = int(std::min<std::size_t>(std::size_t(ParallelThreads() - 1), chunks > 0 ? chunks - 1 : 0));
    if (helpers > 0) Workers::Get().Start(state_, helpers);
}

ParallelJob::~ParallelJob() {
    try {
        Wait();
    } catch (...) {
    }
}

void ParallelJob::Wait() {
    ParallelJobState& s = *state_;
    if (s.waited) return;
    s.waited = true;
    s.Take();
    for (std::size_t d = s.done.load(std::memory_order_acquire); d < s.count; d = s.done.load(std::memory_order_acquire))
        s.done.wait(d, std::memory_order_acquire);
    if (s.failure) std::rethrow_exception(s.failure);
}

void ParallelFor(std::size_t count, std::size_t grain,
                 const std::function<std::function<void(std::size_t)>()>& makeItem) {
    ParallelJob(count, grain, makeItem).Wait();
}

}  // namespace plat

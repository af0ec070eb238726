// Work spread over the calling thread and a few threads kept for it, for the rare jobs that
// are many independent items (a page's figures building their regions at its first paint).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace plat {

// How many threads a job runs on at most, the calling thread included: 1 where the machine
// has one processor, or after SetParallelThreads(1).
int ParallelThreads();
// At most n (at least 1); for tests that compare the work done on one thread and on many.
void SetParallelThreads(int n);

// Items i < count handed out `grain` at a time to pool threads from the moment the job is
// made, while the caller goes on with other work; Wait has the caller take what is left
// and returns once every item has been done. A thread that starts late or is held up only
// takes what is left. Each thread that takes part calls makeItem() once, after it has been
// given its first items and before it does them, for its own state (its own device
// context, say); nothing else is shared, so an item must not touch what other items, or the
// caller meanwhile, touch. An exception in an item gives up the items not yet done; Wait
// throws it again.
class ParallelJob {
public:
    ParallelJob(std::size_t count, std::size_t grain, std::function<std::function<void(std::size_t)>()> makeItem);
    ~ParallelJob();  // waits; an exception is then dropped
    ParallelJob(const ParallelJob&) = delete;
    ParallelJob& operator=(const ParallelJob&) = delete;
    void Wait();

private:
    std::shared_ptr<struct ParallelJobState> state_;
};

// A job waited for at once.
void ParallelFor(std::size_t count, std::size_t grain,
                 const std::function<std::function<void(std::size_t)>()>& makeItem);

}  // namespace plat

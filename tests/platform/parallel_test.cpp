// Jobs spread over threads: every item done exactly once whatever the count and the grain,
// each taking thread with its own state, the caller free meanwhile, and a failing item
// reported without a hang.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class ParallelTest : public ::testing::Test {
protected:
    void TearDown() override { plat::SetParallelThreads(threads_); }
    const int threads_ = plat::ParallelThreads();
};

TEST_F(ParallelTest, EveryItemIsDoneOnceWhateverTheCountGrainAndThreads) {
    struct Case {
        std::size_t count, grain;
        int threads;
    };
    const Case cases[] = {{0, 8, 8},  {1, 8, 8},   {7, 8, 8},    {8, 8, 8},   {9, 8, 8},   {1000, 1, 8},
                          {1000, 8, 8}, {1000, 5000, 8}, {1000, 0, 8}, {1000, 8, 2}, {1000, 8, 1}, {65, 8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items by " << c.grain << " on " << c.threads);
        plat::SetParallelThreads(c.threads);
        std::vector<std::atomic<int>> seen(c.count);
        plat::ParallelFor(c.count, c.grain, [&] {
            return [&](std::size_t i) { seen[i].fetch_add(1); };
        });
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << "item " << i;
    }
}

TEST_F(ParallelTest, EachTakingThreadMakesItsOwnStateOnceAndNoMoreThreadsThanAllowed) {
    plat::SetParallelThreads(4);
    std::mutex lock;
    std::set<std::thread::id> made;
    std::atomic<int> makes{0};
    std::atomic<int> wrongState{0};
    plat::ParallelFor(2000, 4, [&] {
        makes.fetch_add(1);
        const auto self = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> l(lock);
            made.insert(self);
        }
        auto mine = std::make_shared<std::thread::id>(self);
        return [&, mine](std::size_t) {
            if (*mine != std::this_thread::get_id()) wrongState.fetch_add(1);
            // Long enough that the other threads come to take part.
            volatile double x = 1;
            for (int k = 0; k < 2000; ++k) x = x * 1.0000001;
        };
    });
    EXPECT_EQ(wrongState.load(), 0);
    EXPECT_EQ(std::size_t(makes.load()), made.size());
    EXPECT_LE(made.size(), 4u);
    EXPECT_GE(made.size(), 1u);
}

TEST_F(ParallelTest, TheCallerGoesOnWhileTheJobRunsAndWaitTakesWhatIsLeft) {
    for (int threads : {1, 2, 8}) {
        plat::SetParallelThreads(threads);
        std::vector<std::atomic<int>> seen(500);
        // The items wait for the caller to have gone on past the job's making: a job that
        // kept the caller until its items were done would never end (ctest's timeout).
        std::atomic<bool> wentOn{false};
        {
            plat::ParallelJob job(seen.size(), 8, [&] {
                return [&](std::size_t i) {
                    while (!wentOn.load()) std::this_thread::yield();
                    seen[i].fetch_add(1);
                };
            });
            wentOn = true;
            job.Wait();
            job.Wait();
        }
        for (auto& s : seen) ASSERT_EQ(s.load(), 1) << threads << " threads";
    }
}

TEST_F(ParallelTest, AFailingItemIsThrownAgainAndTheRestEndsWithoutAHang) {
    for (int threads : {1, 8}) {
        plat::SetParallelThreads(threads);
        std::atomic<int> done{0};
        EXPECT_THROW(plat::ParallelFor(1000, 8,
                                       [&] {
                                           return [&](std::size_t i) {
                                               if (i == 300) throw std::runtime_error("item 300");
                                               done.fetch_add(1);
                                           };
                                       }),
                     std::runtime_error);
        // A job made and dropped with a failure in it throws nothing from its destructor.
        EXPECT_NO_THROW({
            plat::ParallelJob job(100, 8, [] { return [](std::size_t) { throw std::runtime_error("every"); }; });
        });
    }
    // The threads are still there for the next job.
    plat::SetParallelThreads(8);
    std::atomic<int> done{0};
    plat::ParallelFor(1000, 8, [&] { return [&](std::size_t) { done.fetch_add(1); }; });
    EXPECT_EQ(done.load(), 1000);
}

}  // namespace

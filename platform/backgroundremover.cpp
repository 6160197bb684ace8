/*
 * Runs file removals on worker threads fed from one queue, guarded with its counters by a single
 * mutex. The queue holds finished entries too, until the caller collects them, so `started_` marks
 * where the waiting ones begin.
 */
#include "platform/backgroundremover.h"

#include <utility>

namespace platform {

BackgroundRemover::BackgroundRemover() {
  for (std::size_t n = 0; n < kThreads; ++n) threads_.emplace_back([this, n] { _run(n != 0); });
}

BackgroundRemover::~BackgroundRemover() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  backlog_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundRemover::Remove(std::shared_ptr<DirListing> dir, std::string name) {
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [this] { return notDone_ < kMostPending; });
  asked_.push_back({std::move(dir), std::move(name)});
  ++notDone_;
  // With 300 entries queued and 40 started, 260 wait, which is over 256 and wakes the helpers.
  const bool backlog = asked_.size() - started_ > kBacklogForHelpers;
  lock.unlock();
  work_.notify_one();
  if (backlog) backlog_.notify_all();
}

std::vector<int> BackgroundRemover::TakeDone() {
  std::vector<int> done;
  const std::lock_guard<std::mutex> lock(mutex_);
  while (!asked_.empty() && asked_.front().done) {
    done.push_back(asked_.front().err);
    asked_.pop_front();
    // A done entry was counted as started, so the count drops with it and still points at the same
    // next entry.
    --started_;
  }
  return done;
}

void BackgroundRemover::WaitAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [this] { return notDone_ == 0; });
}

void BackgroundRemover::_run(bool helper) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (helper) {
      backlog_.wait(lock, [this] { return stopping_ || asked_.size() - started_ > kBacklogForHelpers; });
    } else {
      work_.wait(lock, [this] { return stopping_ || started_ < asked_.size(); });
    }
    // Stopping alone does not end a thread: it keeps taking entries until none is left to start.
    if (started_ == asked_.size()) return;  // stopping, with nothing left to start
    // The reference outlives the unlock: a deque keeps references valid when others push at the
    // back, and TakeDone never pops an entry not yet done.
    Removal& removal = asked_[started_++];
    lock.unlock();
    const int err = removal.dir->Remove(removal.name);
    removal.dir.reset();  // the directory closes when no one else keeps it
    lock.lock();
    removal.err = err;
    removal.done = true;
    --notDone_;
    progress_.notify_one();  // the caller is the only one who waits for progress
  }
}

}  // namespace platform

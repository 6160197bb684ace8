#pragma once
// Removes files of open directories on threads of its own, so that the
// caller does not wait while other programs keep a directory busy or the
// drive is slow to free a file. One thread removes while few removals wait;
// helpers join in while more than kBacklogForHelpers wait to start, so a
// slow drive gets its removals overlapped and a fast one costs no threads
// contending for one directory. Only the removals run there:
// what each came to is taken up on the caller's thread, in the order they
// were asked for.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dirlisting.h"

namespace platform {

class BackgroundRemover {
 public:
  BackgroundRemover();
  BackgroundRemover(const BackgroundRemover&) = delete;
  BackgroundRemover& operator=(const BackgroundRemover&) = delete;
  // Finishes every removal asked for.
  ~BackgroundRemover();

  // Asks for the removal of the file `name` of `dir`, which stays open until
  // it is done. Waits first while kMostPending removals are not done, so
  // that a drive slower than the caller holds it back.
  void Remove(std::shared_ptr<DirListing> dir, std::string name);
  // What the removals came to (0 or the errno of each) that are done and
  // not taken yet, up to the first one not done, in the order asked for.
  std::vector<int> TakeDone();
  // Waits until every removal asked for is done.
  void WaitAll();

  static constexpr std::size_t kMostPending = 4096;
  static constexpr std::size_t kThreads = 4;  // the first one and its helpers
  static constexpr std::size_t kBacklogForHelpers = 256;

 private:
  struct Removal {
    std::shared_ptr<DirListing> dir;
    std::string name;
    int err = 0;
    bool done = false;
  };
  void _run(bool helper);

  std::mutex mutex_;
  std::condition_variable work_;      // a removal asked for, or the end
  std::condition_variable backlog_;   // more than kBacklogForHelpers wait, or the end
  std::condition_variable progress_;  // a removal done
  // The removals not taken back, in the order asked for; the first
  // `started_` of them are done or under way.
  std::deque<Removal> asked_;
  std::size_t started_ = 0;
  std::size_t notDone_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // last: they start once the rest is made
};

}  // namespace platform

// The latest changes of something that changes step by step, each taking it from one key to the
// next and touching an area: enough for a copy made at an earlier key to catch up by redoing only
// the areas changed since, and to know when it cannot.
#pragma once

#include <cstddef>
#include <vector>

namespace tolva {

template <class Key, class Area>
class ChangeLog {
 public:
  // Remembers the `kept` latest changes.
  explicit ChangeLog(size_t kept) : kept_(kept) {}

  void record(Key before, Key after, const Area& area) {
    if (changes_.size() >= kept_) changes_.erase(changes_.begin());
    changes_.push_back({before, after, area});
  }

  // Calls visit(area) for each change from key `from` on, in order; true when they lead to key
  // `to`, false when a change between the two went unrecorded or is forgotten.
  template <class Visit>
  bool follow(Key from, Key to, Visit&& visit) const {
    Key key = from;
    for (const Change& c : changes_) {
      if (key == to) break;
      if (c.before != key) {
        if (key != from) return false;  // the run broke off
        continue;
      }
      visit(c.area);
      key = c.after;
    }
    return key == to;
  }

 private:
  struct Change {
    Key before, after;
    Area area;
  };
  size_t kept_;
  std::vector<Change> changes_;  // oldest first
};

}  // namespace tolva

#pragma once
// The outermost living object of a type, found from anywhere while it lives:
// a scope that the poll cycle or the running master opens. One made while
// another lives leaves that one in use.
template <typename T>
class tOuterScope {
 public:
  tOuterScope(const tOuterScope&) = delete;
  tOuterScope& operator=(const tOuterScope&) = delete;

  // The one in use, or null while none lives.
  static T* Current() { return current_; }
  bool IsCurrent() const { return current_ == this; }

 protected:
  tOuterScope() {
    if (!current_) current_ = static_cast<T*>(this);
  }
  ~tOuterScope() {
    if (current_ == this) current_ = nullptr;
  }

 private:
  inline static T* current_ = nullptr;
};

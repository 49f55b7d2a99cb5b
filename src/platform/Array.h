#pragma once
// The framework's array: zero-based, growable, with bounds-checked access that raises
// OutOfBoundsException for an index outside 0..Ubound.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/Exceptions.h"

namespace platform {

template <class T>
class Array {
 public:
  Array() = default;
  Array(std::initializer_list<T> init) : v_(init) {}
  explicit Array(std::vector<T> v) : v_(std::move(v)) {}

  T& operator()(int32_t i) { return At(i); }
  const T& operator()(int32_t i) const { return At(i); }
  T& operator[](int32_t i) { return At(i); }
  const T& operator[](int32_t i) const { return At(i); }

  T& At(int32_t i) {
    Check(i);
    return v_[static_cast<size_t>(i)];
  }
  const T& At(int32_t i) const {
    Check(i);
    return v_[static_cast<size_t>(i)];
  }

  // Index of the last element; -1 when empty.
  int32_t Ubound() const { return static_cast<int32_t>(v_.size()) - 1; }
  int32_t Count() const { return static_cast<int32_t>(v_.size()); }
  bool Empty() const { return v_.empty(); }

  void Append(T value) { v_.push_back(std::move(value)); }
  void Insert(int32_t i, T value) {
    if (i < 0 || i > Count()) throw OutOfBoundsException("array index out of bounds");
    v_.insert(v_.begin() + i, std::move(value));
  }
  void Remove(int32_t i) {
    Check(i);
    v_.erase(v_.begin() + i);
  }
  // Makes Ubound equal to `ubound` (-1 empties the array); new elements are default made.
  void ResizeTo(int32_t ubound) { v_.resize(static_cast<size_t>(std::max(ubound + 1, 0))); }
  void Clear() { v_.clear(); }

  // Index of the first element equal to `value`, -1 when there is none.
  int32_t IndexOf(const T& value) const {
    auto it = std::find(v_.begin(), v_.end(), value);
    return it == v_.end() ? -1 : static_cast<int32_t>(it - v_.begin());
  }

  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  std::vector<T>& Vector() { return v_; }
  const std::vector<T>& Vector() const { return v_; }

  bool operator==(const Array& o) const { return v_ == o.v_; }

 private:
  void Check(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= v_.size())
      throw OutOfBoundsException("array index out of bounds");
  }
  std::vector<T> v_;
};

}  // namespace platform

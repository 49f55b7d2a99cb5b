#pragma once
// A shared reference to an object of the program, like the framework's object
// references: copying shares the object, and using a nil reference raises
// NilObjectException instead of crashing.
#include <memory>
#include <utility>

#include "platform/Exceptions.h"

namespace platform {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : p_(other.Shared()) {}

  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }

  explicit operator bool() const { return p_ != nullptr; }
  bool IsNil() const { return p_ == nullptr; }
  T* Get() const { return p_.get(); }
  const std::shared_ptr<T>& Shared() const { return p_; }

  // The same object seen as a U, or nil when it is not one (the framework's IsA and cast).
  template <class U>
  Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(p_)); }
  template <class U>
  bool IsA() const { return dynamic_cast<U*>(p_.get()) != nullptr; }

  template <class U>
  bool operator==(const Ref<U>& o) const { return p_.get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }

 private:
  T& Deref() const {
    if (!p_) throw NilObjectException("nil object");
    return *p_;
  }
  std::shared_ptr<T> p_;
};

template <class T, class... Args>
Ref<T> New(Args&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

// A weak reference: a remembered window, receiver or thread that may have gone away.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const Ref<T>& r) : p_(r.Shared()) {}
  Ref<T> Lock() const { return Ref<T>(p_.lock()); }
  bool Expired() const { return p_.expired(); }

 private:
  std::weak_ptr<T> p_;
};

}  // namespace platform

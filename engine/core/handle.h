#pragma once
#include <cstdint>

namespace eng {

class SceneObject;

/// A reference to a scene object that answers safely after the object is destroyed:
/// get() returns nullptr once it is gone (slot index plus generation).
class ObjRef {
 public:
  ObjRef() = default;
  explicit ObjRef(const SceneObject* o);
  SceneObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
  SceneObject* operator->() const { return get(); }
  bool operator==(const ObjRef&) const = default;

 private:
  std::uint32_t index_ = 0, gen_ = 0;  // gen 0 never names a live object
};

/// A reference to a component that is valid exactly as long as its object lives.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(T* c);  // NOLINT: implicit from a pointer is the common case
  T* get() const { return obj_.get() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjRef obj_;
  T* ptr_ = nullptr;
};

}  // namespace eng

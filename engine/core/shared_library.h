#pragma once
#include <string>

namespace eng {

/// A system library opened at run time by its soname, for the few that most launches never need
/// and that would otherwise load with the program. Never closed: what it sets up lives until the
/// program ends, as it would have when linked.
class SharedLibrary {
 public:
  /// `label` names the library in the failure text ("libcurl").
  SharedLibrary(const char* soname, std::string label);

  /// Looks `name` up into `out`; stays null when the library did not open or lacks it.
  template <typename F>
  void symbol(const char* name, F& out) {
    out = reinterpret_cast<F>(lookup(name));
  }

  /// Empty when the library opened and had every symbol asked for so far; otherwise why not
  /// ("<label> not loaded: ..."), naming the first symbol it lacked.
  std::string failure() const;

 private:
  void* lookup(const char* name);

  void* handle_ = nullptr;
  std::string label_;
  std::string openError_;
  std::string missing_;
};

}  // namespace eng

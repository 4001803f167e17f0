/*
 * Opens a library in the constructor and keeps the reason when that fails, or the first name a
 * lookup misses, for failure() to report.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace eng {

SharedLibrary::SharedLibrary(const char* soname, std::string label) : label_(std::move(label)) {
  // RTLD_NOW binds the library's functions here, so an unresolved one fails the open, not a later
  // call.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    openError_ = why ? why : "unknown error";
  }
}

void* SharedLibrary::lookup(const char* name) {
  if (!handle_) return nullptr;
  void* p = dlsym(handle_, name);
  if (!p && missing_.empty()) missing_ = name;
  return p;
}

std::string SharedLibrary::failure() const {
  if (!handle_) return label_ + " not loaded: " + openError_;
  if (!missing_.empty()) return label_ + " not loaded: it has no " + missing_;
  return {};
}

}  // namespace eng

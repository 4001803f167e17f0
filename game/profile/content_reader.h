#pragma once
// Reading authored TOML tables with messages that name the file, the line and the field.
#include <toml++/toml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/profile/content_error.h"

namespace game {

/// The whole text of a content file; a file that cannot be read is a ContentError.
inline std::string readContentFile(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw ContentError(path, 0, "(file)", "cannot be opened");
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  std::fclose(f);
  return text;
}

inline int lineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

/// One table of a content file. Every accessor checks kind and range and throws ContentError with
/// the file, the line of the offending value (or of the table) and the field's name.
struct ContentReader {
  const std::string& file;
  const toml::table& t;
  int line;

  [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
    const toml::node* n = t.get(key);
    throw ContentError(file, n ? lineOf(*n) : line, key, problem);
  }
  const toml::node* need(const char* key) const {
    const toml::node* n = t.get(key);
    if (!n) fail(key, "missing");
    return n;
  }
  float number(const char* key, bool required, float def, float min, float max) const {
    const toml::node* n = required ? need(key) : t.get(key);
    if (!n) return def;
    double v = 0;
    if (n->is_integer())
      v = static_cast<double>(**n->as_integer());
    else if (n->is_floating_point())
      v = **n->as_floating_point();
    else
      fail(key, "expected a number");
    if (!(v >= min && v <= max)) fail(key, "must lie between " + fmt(min) + " and " + fmt(max));
    return static_cast<float>(v);
  }
  int integer(const char* key, bool required, int def, int min, int max) const {
    const toml::node* n = required ? need(key) : t.get(key);
    if (!n) return def;
    if (!n->is_integer()) fail(key, "expected an integer");
    const auto v = **n->as_integer();
    if (v < min || v > max)
      fail(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<int>(v);
  }
  bool boolean(const char* key, bool def) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    if (!n->is_boolean()) fail(key, "expected true or false");
    return **n->as_boolean();
  }
  std::string str(const char* key, bool required, std::string def) const {
    const toml::node* n = required ? need(key) : t.get(key);
    if (!n) return def;
    if (!n->is_string() || (**n->as_string()).empty()) fail(key, "expected a non-empty string");
    return **n->as_string();
  }
  eng::Color colour(const char* key) const {
    const toml::node* n = need(key);
    const toml::array* a = n->as_array();
    if (!a || (a->size() != 3 && a->size() != 4)) fail(key, "expected [r, g, b] or [r, g, b, a]");
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < a->size(); ++i) {
      const toml::node& e = *a->get(i);
      double v = -1;
      if (e.is_integer()) v = static_cast<double>(**e.as_integer());
      if (e.is_floating_point()) v = **e.as_floating_point();
      if (!(v >= 0 && v <= 1)) fail(key, "colour channels must lie between 0 and 1");
      c[i] = static_cast<float>(v);
    }
    return {c[0], c[1], c[2], c[3]};
  }
  /// A list of inline tables (or [[x]] tables); each is handed to `each` with its own reader.
  template <class F>
  void tables(const char* key, bool required, F&& each) const {
    const toml::node* n = required ? need(key) : t.get(key);
    if (!n) return;
    const toml::array* a = n->as_array();
    if (!a) fail(key, "expected a list of tables");
    for (const toml::node& e : *a) {
      if (!e.is_table()) throw ContentError(file, lineOf(e), key, "expected a table like { length = 8 }");
      each(ContentReader{file, *e.as_table(), lineOf(e)});
    }
  }

  /// A list of integers, each within [min, max]; an absent key gives an empty list.
  std::vector<int> intList(const char* key, int min, int max) const {
    const toml::node* n = t.get(key);
    if (!n) return {};
    if (!n->is_array()) fail(key, "expected a list of integers");
    std::vector<int> out;
    for (auto& e : *n->as_array()) {
      if (!e.is_integer()) fail(key, "expected a list of integers");
      const auto v = **e.as_integer();
      if (v < min || v > max)
        fail(key, "entries must lie between " + std::to_string(min) + " and " + std::to_string(max));
      out.push_back(static_cast<int>(v));
    }
    return out;
  }

  static std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
  }
};

}  // namespace game

#pragma once
#include <cmath>

namespace eng {

/// A 2D vector in world units (x forward/right, y up) or in UI units.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float lengthSquared() const { return x * x + y * y; }
  Vec2 normalized() const {
    float l = length();
    return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
  }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

/// `degrees` as a turn of at most half a circle either way: std::remainder(degrees, 360), which
/// is `degrees` itself, exactly, for an angle in [-180, 180] (the common case, done without it).
inline float shortTurn(float degrees) {
  return std::abs(degrees) <= 180.0f ? degrees : std::remainder(degrees, 360.0f);
}

/// Rotates v counter-clockwise by `degrees`.
inline Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// A colour as four floats from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color lerp(Color p, Color q, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
};

constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace eng

/*
 * Supplies the vector, colour, rectangle and easing arithmetic the game shares. The types are
 * plain values: operators return new ones, and the compound assignments change their left side in
 * place. Equality is exact for each component, so two results that differ only by rounding compare
 * unequal. Angles are handed out in degrees, although the standard functions work in radians.
 */
#pragma once
// Small value types shared by the whole game: vectors in world units, colours in 0..1.
#include <cmath>
#include <algorithm>

namespace pf {

constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // Leaving out z places the point in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    // Saves the square root when only comparing lengths; the limit must then be squared too, 25
    // for a length of 5.
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero when the vector is too short to have a direction.
    Vector3 normalized() const {
        float m = magnitude();
        // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). Below the threshold, dividing would
        // only magnify rounding noise.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    Vector2 xy() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands matters: right cross up gives forward (0, 0, 1), and swapping them
    // gives (0, 0, -1).
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // Keeps the result between the end points: going from 0 to 10 with t = 1.5 gives 10, not
        // 15.
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& a, const Vector3& b) {
        float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the quotient just past 1, where acos returns NaN. For right and up the
        // quotient is 0 and the angle 90 degrees.
        float c = std::clamp(Dot(a, b) / denom, -1.0f, 1.0f);
        return std::acos(c) * kRad2Deg;
    }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// A default colour is opaque white, while clear() is black with zero alpha.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    // (255, 51, 0) becomes (1, 0.2, 0) with full alpha. Inputs outside 0..255 are not clamped and
    // give components outside 0..1.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The near edges belong to the rectangle and the far ones do not, so a point on the border
    // between two neighbours falls in just one. With x = 0 and width 10, 0 is inside and 10 is
    // not; a rectangle of zero width contains nothing.
    bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The 3t^2 - 2t^3 easing used by every slide and press animation.
inline float SmoothStep01(float t) {
    // The curve turns back outside 0..1 (t = 2 would give -4), so t is clamped first. Within the
    // range 0.25 gives 0.15625 and 0.5 gives 0.5.
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace pf

// Colours of the engine layer, and its sizes and rectangles: node appearance and geometry.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>

namespace engine
{

using t2d::utils::Rect;
using t2d::utils::Size;

// The bounding rectangle of the rectangle's four corners after the transform.
Rect transformRect(const Rect& rect, const Mat4& transform);

struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb)
        : r(rr)
        , g(gg)
        , b(bb)
    {
    }
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
};

inline constexpr Color3B Color3B::WHITE { 255, 255, 255 };
inline constexpr Color3B Color3B::BLACK { 0, 0, 0 };
inline constexpr Color3B Color3B::RED { 255, 0, 0 };
inline constexpr Color3B Color3B::GREEN { 0, 255, 0 };
inline constexpr Color3B Color3B::BLUE { 0, 0, 255 };

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa)
        : r(rr)
        , g(gg)
        , b(bb)
        , a(aa)
    {
    }
    constexpr Color4B(const Color3B& c, uint8_t aa)
        : r(c.r)
        , g(c.g)
        , b(c.b)
        , a(aa)
    {
    }
    // Each channel times 255, truncated (values are clamped to 0..1 first).
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

inline constexpr Color4B Color4B::WHITE { 255, 255, 255, 255 };
inline constexpr Color4B Color4B::BLACK { 0, 0, 0, 255 };

struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa)
        : r(rr)
        , g(gg)
        , b(bb)
        , a(aa)
    {
    }
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f)
        , g(c.g / 255.0f)
        , b(c.b / 255.0f)
        , a(c.a / 255.0f)
    {
    }
    constexpr Color4F(const Color3B& c, float aa)
        : r(c.r / 255.0f)
        , g(c.g / 255.0f)
        , b(c.b / 255.0f)
        , a(aa)
    {
    }
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

inline constexpr Color4F Color4F::WHITE { 1.0f, 1.0f, 1.0f, 1.0f };
inline constexpr Color4F Color4F::BLACK { 0.0f, 0.0f, 0.0f, 1.0f };

// The texts of sprite sheets and other property lists: a point or size is "{a,b}", a
// rectangle "{{x,y},{w,h}}" (spaces allowed). False, with the output untouched, when
// the text has another shape or a number does not read.
bool parsePointText(const std::string& text, Vec2& out);
bool parseSizeText(const std::string& text, Size& out);
bool parseRectText(const std::string& text, Rect& out);

// The number as a float; false, with the output untouched, when it is not finite or lies
// beyond the float range (where the conversion itself would be undefined). Numbers read
// from files pass through it.
bool toFiniteFloat(double value, float& out);

} // namespace engine

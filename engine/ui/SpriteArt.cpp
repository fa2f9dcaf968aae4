/*
 * Paints the interface's pictures from formulas and adds them to the atlas. Shapes are signed
 * distance functions made from a few primitives, joined with Union and Cut. Cover turns a distance
 * into alpha: by default 1 from half a pixel inside, 0.5 on the edge, 0 from half a pixel outside.
 * Plain white shapes go through Shape, while coloured ones stack layers with Over from back to
 * front. Coordinates are pixels with y up, written for the size passed to Add, so resizing a
 * picture means rescaling its numbers.
 */
#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace Engine {

namespace {

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

// Signed distances in pixels: negative inside.
float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// half includes the rounding. With half 31 and r 20 the corner arcs are centred 11 from the
// middle, and a point 31 to the right gives q.x 20, length 20, distance 0.
float RoundBox(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends; r is half its thickness. The clamp holds the nearest point between a and
// b, which must differ or the division fails.
float Segment(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Tracks the smallest squared distance to an edge and takes the root once at the end. Needs at
// least one vertex, and no two neighbours equal.
float Polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips for each edge that p's horizontal line crosses on one side of p. The
        // half-open test counts a shared vertex once. An odd number of flips means inside,
        // whichever way the vertices run and for concave outlines too.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) { return std::min(a, b); }
// Removes b from a: negating b's distance swaps its inside and outside, and max keeps what lies in
// both.
float Cut(float a, float b) { return std::max(a, -b); }

// Anti-aliased coverage of a distance; `soft` widens the edge.
float Cover(float d, float soft = 1.0f) { return std::clamp(0.5f - d / soft, 0.0f, 1.0f); }

// Straight-alpha "over".
vec4 Over(vec4 dst, vec4 src, float coverage) {
    const float a = src.a * coverage;
    const float outA = a + dst.a * (1.0f - a);
    // Avoids 0/0 where both layers are clear. Otherwise the division restores straight alpha: an
    // opaque source at half coverage over nothing keeps its full colour with alpha 0.5.
    if (outA <= 0.0f) return vec4(0.0f);
    const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    return vec4(rgb, outA);
}

vec4 Hex(unsigned rgb) {
    // 0xFFC107 becomes about (1.0, 0.757, 0.027), opaque.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}

const vec4 kWhite{1.0f};

// A white shape from one distance function.
template <class F>
SpriteAtlas::Painter Shape(F dist) {
    // The colour stays white even where alpha is 0; only alpha carries the shape.
    return [dist](vec2 p) { return vec4(1.0f, 1.0f, 1.0f, Cover(dist(p))); };
}

// A diagonal slash through an icon, with a clear gap either side so it reads at small sizes.
template <class F>
auto Slashed(F icon) {
    return [icon](vec2 p) {
        const float slash = Segment(p, {18, 110}, {110, 18}, 7);
        // The slash has radius 7 and the cut 13, which leaves 6 clear pixels on each side. The cut
        // must come before the union or it would remove the slash as well.
        return Union(Cut(icon(p), slash - 6), slash);
    };
}

// Stays within x 14 to 70, leaving the right side free for the sound waves or the cross.
float Speaker(vec2 p) { return Polygon(p, {{14, 48}, {40, 48}, {70, 20}, {70, 108}, {40, 80}, {14, 80}}); }

float Note(vec2 p) {
    float d = Circle(p, {40, 30}, 15);
    d = Union(d, Circle(p, {96, 42}, 15));
    d = Union(d, Segment(p, {52, 34}, {52, 106}, 4.5f));
    d = Union(d, Segment(p, {108, 46}, {108, 118}, 4.5f));
    return Union(d, Polygon(p, {{48, 96}, {112, 108}, {112, 124}, {48, 112}}));
}

float Phone(vec2 p) {
    const float outer = RoundBox(p, {64, 64}, {24, 42}, 9);
    const float screen = RoundBox(p, {64, 68}, {15, 28}, 3);
    // The screen starts at y 40 and the button hole ends at 35, so a strip of the case remains
    // between them.
    return Cut(Cut(outer, screen), Circle(p, {64, 31}, 4.0f));
}

float PhoneWaves(vec2 p) {
    // Far outside any shape, so the first Union simply takes the segment.
    float d = 1e9f;
    for (float side : {-1.0f, 1.0f}) {
        // The inner bars reach in to 32.5 from the centre, clear of the phone's edge at 24.
        d = Union(d, Segment(p, {64 + side * 36, 46}, {64 + side * 36, 82}, 3.5f));
        d = Union(d, Segment(p, {64 + side * 50, 54}, {64 + side * 50, 74}, 3.5f));
    }
    return d;
}

float Gear(vec2 p) {
    const vec2 c{64, 64};
    float d = Circle(p, c, 42);
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4.0f;
        const vec2 dir{std::cos(a), std::sin(a)};
        // Tooth: a box along dir from radius 36 to 60.
        const vec2 q = p - c;
        // Turns the point into the tooth's own axes, so one box serves all eight directions. It
        // covers 39 to 61 along dir and so overlaps the disc of radius 42 without a gap.
        const vec2 local{glm::dot(q, dir), glm::dot(q, vec2(-dir.y, dir.x))};
        d = Union(d, RoundBox(local, {50, 0}, {11, 10}, 3));
    }
    return Cut(d, Circle(p, c, 17));
}

float Hand(vec2 p) {
    float d = RoundBox(p, {68, 42}, {28, 26}, 13);                 // palm and folded fingers
    d = Union(d, Segment(p, {56, 56}, {56, 112}, 10.5f));           // pointing finger
    d = Union(d, Segment(p, {42, 46}, {26, 66}, 9.0f));             // thumb
    for (float x : {72.0f, 86.0f}) d = Union(d, Segment(p, {x, 60}, {x, 70}, 8.0f));  // knuckles
    return Union(d, RoundBox(p, {70, 14}, {22, 8}, 4));             // cuff
}

float Cloud(vec2 p) {
    // The radius equals the half height, which makes a pill. Its base is at y 12 and the puffs
    // stay above that, so the bottom remains flat.
    float d = RoundBox(p, {128, 40}, {104, 28}, 28);
    d = Union(d, Circle(p, {72, 58}, 38));
    d = Union(d, Circle(p, {128, 72}, 52));
    d = Union(d, Circle(p, {186, 58}, 40));
    return d;
}

float Padlock(vec2 p) {
    const vec2 c{64, 70};
    // The absolute value makes a ring from radius 20 to 32 out of a circle of radius 26.
    float shackle = std::abs(glm::length(p - c) - 26.0f) - 6.0f;
    shackle = std::max(shackle, c.y - p.y);  // upper half only
    // The legs stand at 64 plus and minus 26 with radius 6, matching the ring's ends, and run down
    // into the body, whose top is at y 72.
    shackle = Union(shackle, Union(Segment(p, {38, 70}, {38, 58}, 6), Segment(p, {90, 70}, {90, 58}, 6)));
    const float body = RoundBox(p, {64, 40}, {42, 32}, 8);
    const float hole = Union(Circle(p, {64, 46}, 8), RoundBox(p, {64, 32}, {3.5f, 10}, 2));
    return Union(shackle, Cut(body, hole));
}

float Flag(vec2 p) {
    const float pole = Segment(p, {18, 8}, {18, 120}, 4);
    // The cloth starts at x 22, exactly where the pole of radius 4 around x 18 ends.
    return Union(pole, Polygon(p, {{22, 120}, {22, 72}, {88, 96}}));
}

float Heart(vec2 p) {
    float d = Union(Circle(p, {45, 78}, 27), Circle(p, {83, 78}, 27));
    return Union(d, Polygon(p, {{21, 70}, {107, 70}, {64, 18}}));
}

// Set left of the middle: the body ends at x 78 and the plus beside it in icon_buy_climber starts
// at 88.
float Person(vec2 p) {
    float d = Circle(p, {52, 94}, 17);
    return Union(d, RoundBox(p, {52, 44}, {26, 30}, 16));
}

float Plus(vec2 p, vec2 c) { return Union(RoundBox(p, c, {16, 5}, 2), RoundBox(p, c, {5, 16}, 2)); }

float Merge(vec2 p) {
    const vec2 target{92, 64};
    float d = Circle(p, target, 25);
    for (vec2 from : {vec2{22, 104}, vec2{16, 64}, vec2{22, 24}}) {
        d = Union(d, Circle(p, from, 11));
        d = Union(d, Segment(p, from, target, 4));
    }
    return d;
}

float Bolt(vec2 p) {
    return Polygon(p, {{76, 124}, {28, 60}, {58, 60}, {44, 4}, {100, 72}, {68, 72}, {88, 124}});
}

// A rounded button face with a darker bottom edge; sliced so any size keeps its corners.
SpriteAtlas::Painter ButtonFace(unsigned face, unsigned edge) {
    const vec4 top = Hex(face), bottom = Hex(edge);
    return [top, bottom](vec2 p) {
        vec4 c(0.0f);
        c = Over(c, bottom, Cover(RoundBox(p, {48, 48}, {46, 46}, 26)));
        // The base covers y 2 to 94 and the face 12 to 94, so 10 pixels of the darker colour show
        // below it.
        c = Over(c, top, Cover(RoundBox(p, {48, 53}, {46, 41}, 26)));
        return c;
    };
}

vec4 CoinPaint(vec2 p) {
    const vec2 c{64, 64};
    vec4 col(0.0f);
    // Order matters, as later layers cover earlier ones: the dark disc shows only as a rim between
    // radius 53 and 60.
    col = Over(col, Hex(0xB07800), Cover(Circle(p, c, 60)));
    col = Over(col, Hex(0xFFC107), Cover(Circle(p, c, 53)));
    col = Over(col, Hex(0xE09A00), Cover(std::abs(glm::length(p - c) - 42.0f) - 2.5f));
    // An embossed bar across the face, and a highlight at the upper left.
    col = Over(col, Hex(0xE09A00), Cover(RoundBox(p, c, {7, 24}, 4)));
    col = Over(col, vec4(1.0f, 1.0f, 1.0f, 0.45f), Cover(Circle(p, {44, 86}, 9), 4.0f));
    return col;
}

}  // namespace

void SpriteArt::PaintAll(SpriteAtlas& atlas) {
    // The box starts 1 pixel in and its corners have radius 20, so the curve ends at 21, within
    // the 24 pixel border that keeps its size when sliced.
    atlas.Add("rounded_rect", 64, 64, Shape([](vec2 p) { return RoundBox(p, {32, 32}, {31, 31}, 20); }),
              {24, 24, 24, 24});
    atlas.Add("panel", 128, 128, Shape([](vec2 p) { return RoundBox(p, {64, 64}, {63, 63}, 36); }),
              {44, 44, 44, 44});
    atlas.Add("circle", 128, 128, Shape([](vec2 p) { return Circle(p, {64, 64}, 62); }));
    // A band from radius 50 to 62, with the same outer edge as the circle sprite.
    atlas.Add("ring", 128, 128, Shape([](vec2 p) { return std::abs(Circle(p, {64, 64}, 56)) - 6.0f; }));
    atlas.Add("coin", 128, 128, CoinPaint);
    atlas.Add("gear", 128, 128, Shape(Gear));
    atlas.Add("hand", 128, 128, [](vec2 p) {
        // A dark outline keeps the white hand readable on a light sky.
        const float d = Hand(p);
        // Subtracting 5 grows the shape by 5 pixels all round. It goes down first so the white
        // hand leaves only that margin dark.
        vec4 c = Over(vec4(0.0f), Hex(0x263238), Cover(d - 5.0f));
        return Over(c, kWhite, Cover(d));
    });
    // Painted without Shape in order to pass a softness of 4: alpha fades from 2 pixels inside the
    // edge to 2 pixels outside.
    atlas.Add("cloud", 256, 128, [](vec2 p) { return vec4(1.0f, 1.0f, 1.0f, Cover(Cloud(p), 4.0f)); });
    atlas.Add("padlock", 128, 128, Shape(Padlock));
    atlas.Add("flag", 96, 128, Shape(Flag));

    atlas.Add("button_green", 96, 96, ButtonFace(0x4CAF50, 0x2E7D32), {32, 32, 32, 32});
    atlas.Add("button_blue", 96, 96, ButtonFace(0x2F80ED, 0x1C5DB8), {32, 32, 32, 32});
    atlas.Add("button_orange", 96, 96, ButtonFace(0xFB8C00, 0xC26A00), {32, 32, 32, 32});
    atlas.Add("button_grey", 96, 96, ButtonFace(0x9E9E9E, 0x6E6E6E), {32, 32, 32, 32});

    atlas.Add("icon_buy_climber", 128, 128, Shape([](vec2 p) { return Union(Person(p), Plus(p, {104, 36})); }));
    atlas.Add("icon_merge", 128, 128, Shape(Merge));
    atlas.Add("icon_speed", 128, 128, Shape(Bolt));
    atlas.Add("icon_stamina", 128, 128, Shape(Heart));
    atlas.Add("icon_music_on", 128, 128, Shape(Note));
    atlas.Add("icon_music_off", 128, 128, Shape(Slashed(Note)));
    auto soundOn = [](vec2 p) {
        const vec2 c{70, 64};
        const vec2 q = p - c;
        const float angle = std::abs(std::atan2(q.y, q.x));
        float waves = Union(std::abs(glm::length(q) - 22.0f) - 4.0f, std::abs(glm::length(q) - 40.0f) - 4.0f);
        // Keeps only the part of both rings within 0.9 radians of straight right. The factor 30
        // lies between the ring radii 22 and 40 and turns radians into roughly pixels, so the cut
        // ends get an edge about as sharp as the rest.
        waves = std::max(waves, (angle - 0.9f) * 30.0f);
        return Union(Speaker(p), waves);
    };
    atlas.Add("icon_sound_on", 128, 128, Shape(soundOn));
    atlas.Add("icon_sound_off", 128, 128, Shape([](vec2 p) {
        const float x = Union(Segment(p, {84, 46}, {116, 82}, 5), Segment(p, {84, 82}, {116, 46}, 5));
        return Union(Speaker(p), x);
    }));
    // Shared by both icons, so the slashed one cuts its gap through the phone and the waves alike.
    auto vibration = [](vec2 p) { return Union(Phone(p), PhoneWaves(p)); };
    atlas.Add("icon_vibration_on", 128, 128, Shape(vibration));
    atlas.Add("icon_vibration_off", 128, 128, Shape(Slashed(vibration)));
}

}  // namespace Engine

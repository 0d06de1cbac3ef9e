/*
 * Keeps a picture's pixels on the CPU, bottom row first, in a layout of one to four bytes per
 * pixel, and sends them to OpenGL when GLHandle() is called. The GL copy and the cached answers
 * about opaque or clear areas remember the pixelVersion they were made from, and are redone once
 * it has moved on. A texture with a source can drop its pixels, through Release() or after an
 * upload, and Restore() reads them back through that source. After a run of SetPixel() calls,
 * Apply() makes the edits reach GL and the cached answers.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/detail/GL.h"

namespace {
// Shared by all textures and raised in Restore(). Failed re-reads count too, but the first read of
// a Deferred() texture does not.
uint64_t restores = 0;

// Bytes per stored pixel. Buffer sizes and texel offsets are worked out from this, so a new format
// needs a case here, in ReadRGBA(), in Compact() and in GLHandle().
int Channels(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha: return 1;
        case TextureFormat::GreyAlpha: return 2;
        case TextureFormat::RGB: return 3;
        case TextureFormat::RGBA: break;
    }
    return 4;
}

// One stored pixel as RGBA8.
void ReadRGBA(TextureFormat f, const uint8_t* p, uint8_t out[4]) {
    // What a layout leaves out is filled in: Alpha gets white as its colour, RGB gets 255 as its
    // alpha. Compact() picks a layout only when these fillers match the real pixels, so the round
    // trip loses nothing.
    switch (f) {
        case TextureFormat::Alpha: out[0] = out[1] = out[2] = 255, out[3] = p[0]; return;
        case TextureFormat::GreyAlpha: out[0] = out[1] = out[2] = p[0], out[3] = p[1]; return;
        case TextureFormat::RGB: out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255; return;
        case TextureFormat::RGBA: break;
    }
    std::memcpy(out, p, 4);
}
}  // namespace

// Sizes below 1 become 1, so there is at least one texel, and the zero fill makes the picture
// transparent. The buffer size is computed from w and h, which therefore have to be declared
// before data in the class.
Texture::Texture(int width, int height)
    : w(std::max(width, 1)), h(std::max(height, 1)), data(static_cast<size_t>(w) * h * 4, 0) {}

// A GL name means something only in the context that made it. After a context change the same
// number could belong to another texture, so it is deleted only when the generation still matches.
Texture::~Texture() {
    if (glId && detail::GLReady() && glGeneration == detail::GLGeneration()) glDeleteTextures(1, &glId);
}

Texture::Texture(int width, int height, TextureFormat format)
    : w(std::max(width, 1)), h(std::max(height, 1)), fmt(format), data(static_cast<size_t>(w) * h * Channels(format), 0) {}

// A null pointer or a size below 1 gives a transparent texture of the clamped size, not null. With
// topRowFirst and a height of 4, stored row 0 is taken from source row 3.
TexturePtr Texture::FromPixels(int width, int height, const uint8_t* rgba, bool topRowFirst) {
    auto t = std::make_shared<Texture>(width, height);
    if (!rgba || width < 1 || height < 1) return t;
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        int src = topRowFirst ? height - 1 - y : y;
        std::memcpy(t->data.data() + row * y, rgba + row * src, row);
    }
    return t;
}

// The caller keeps ownership of surface; just the converted copy is freed here.
TexturePtr Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) {
        Debug::LogWarning("Texture::FromSurface: null surface");
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    if (!conv) {
        Debug::LogWarning(std::string("Texture::FromSurface: cannot convert: ") + SDL_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(conv->w, conv->h);
    SDL_LockSurface(conv);
    // Rows are copied one by one because the surface's pitch may be longer than its pixels, and
    // because SDL keeps the top row first, so the order is turned over.
    size_t row = static_cast<size_t>(conv->w) * 4;
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(t->data.data() + row * (conv->h - 1 - y), static_cast<uint8_t*>(conv->pixels) + conv->pitch * y, row);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return t;
}

TexturePtr Texture::Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Debug::LogWarning("Texture::Load: cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = FromSurface(s);
    SDL_FreeSurface(s);
    if (t) t->name = path;
    return t;
}

// Makes a texture of known size whose pixels are read on first need. The source has to deliver
// exactly this size, or Restore() rejects the picture.
TexturePtr Texture::Deferred(int width, int height, Source source) {
    auto t = std::make_shared<Texture>(1, 1);
    t->w = std::max(width, 1);
    t->h = std::max(height, 1);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(t->data);
    t->reread = std::move(source);
    t->released = true;
    // Tells Restore() that the coming read is the first one, so it is not counted as a re-read.
    t->neverRead = true;
    return t;
}

TexturePtr Texture::Solid(int width, int height, Color c) {
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < t->h; ++y)
        for (int x = 0; x < t->w; ++x) t->SetPixel(x, y, c);
    return t;
}

const TexturePtr& Texture::White() {
    // Built once, on the first call, and shared by all callers: editing its pixels or its filter
    // would show wherever it is used.
    static TexturePtr white = [] {
        auto t = Solid(1, 1, Color::White());
        t->name = "White";
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return white;
}


// Reads data as it stands, so callers make the pixels resident first.
void Texture::ExpandToRGBA(std::vector<uint8_t>& out) const {
    size_t n = static_cast<size_t>(w) * h;
    int c = Channels(fmt);
    out.resize(n * 4);
    for (size_t i = 0; i < n; ++i) ReadRGBA(fmt, data.data() + i * c, out.data() + i * 4);
}

// The reference may point at data itself or at the expanded cache. An edit, Release() or an upload
// in GLHandle() can empty either, so do not hold it across those calls.
const std::vector<uint8_t>& Texture::pixels() const {
    Resident();
    if (fmt == TextureFormat::RGBA) return data;
    if (expandedVersion != pixelVersion || expanded.empty()) {
        ExpandToRGBA(expanded);
        expandedVersion = pixelVersion;
    }
    return expanded;
}

// Turns a compact texture into RGBA for good. The version goes up before the caller writes, so
// writes made through a kept reference after an upload need Apply() to be seen.
std::vector<uint8_t>& Texture::MutablePixels() {
    Resident();
    Changed();
    if (fmt != TextureFormat::RGBA) {
        std::vector<uint8_t> rgba;
        ExpandToRGBA(rgba);
        data = std::move(rgba);
        fmt = TextureFormat::RGBA;
    }
    std::vector<uint8_t>().swap(expanded);
    ++pixelVersion;
    return data;
}

// Unlike MutablePixels() this keeps the layout: write in the texture's current format and leave
// the vector's size alone, since uploads and reads index it by w, h and the channel count.
std::vector<uint8_t>& Texture::MutableData() {
    Resident();
    Changed();
    std::vector<uint8_t>().swap(expanded);
    ++pixelVersion;
    return data;
}

// Picks the smallest layout that loses nothing. Only white texels with varying alpha give Alpha,
// opaque grey ones such as 90,90,90 give GreyAlpha, and opaque red gives RGB. Colour counts even
// where alpha is 0: one texel of 0,0,0,0 among white ones turns Alpha into GreyAlpha. It does not
// mark the texture as changed by code, so the source stays usable.
void Texture::Compact() {
    Resident();
    if (fmt != TextureFormat::RGBA) return;
    size_t n = static_cast<size_t>(w) * h;
    bool white = true, grey = true, opaque = true;
    // Once a texel has ruled out both grey and opaque, white is false as well and the answer can
    // only be RGBA, so the scan stops.
    for (size_t i = 0; i < n && (grey || opaque); ++i) {
        const uint8_t* p = data.data() + i * 4;
        grey = grey && p[0] == p[1] && p[1] == p[2];
        white = white && grey && p[0] == 255;
        opaque = opaque && p[3] == 255;
    }
    // An opaque white picture is as well kept as a one-channel mask.
    TextureFormat to = white ? TextureFormat::Alpha
                       : grey ? TextureFormat::GreyAlpha
                       : opaque ? TextureFormat::RGB
                                : TextureFormat::RGBA;
    if (to == TextureFormat::RGBA) return;
    int c = Channels(to);
    std::vector<uint8_t> packed(n * c);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data.data() + i * 4;
        uint8_t* q = packed.data() + i * c;
        switch (to) {
            case TextureFormat::Alpha: q[0] = p[3]; break;
            case TextureFormat::GreyAlpha: q[0] = p[0], q[1] = p[3]; break;
            case TextureFormat::RGB: q[0] = p[0], q[1] = p[1], q[2] = p[2]; break;
            case TextureFormat::RGBA: break;
        }
    }
    data = std::move(packed);
    fmt = to;
    // Same pixels, so a texture already in GL stays valid only if it is re-sent in the new layout.
    ++pixelVersion;
}

// The version is checked before Resident(), so a texture whose pixels were dropped can still
// answer without being read again.
bool Texture::IsOpaque() const {
    if (opaqueVersion == pixelVersion) return opaque;
    Resident();  // a picture not read yet (or let go before this was asked) has no pixels to look at
    size_t n = static_cast<size_t>(w) * h;
    int c = Channels(fmt);
    bool all = fmt == TextureFormat::RGB;
    if (!all && data.size() >= n * c) {
        // Alpha is the last channel of every format that has one.
        const uint8_t* a = data.data() + (c - 1);
        // Steps from alpha byte to alpha byte: GreyAlpha has two channels, so it looks at bytes 1,
        // 3, 5 and so on, and stops at the first one below 255.
        all = true;
        for (size_t i = 0; i < n && all; ++i) all = a[i * c] == 255;
    }
    opaque = all && n > 0;
    opaqueVersion = pixelVersion;
    return opaque;
}

// The rect around the middle where texel(x, y) holds everywhere: the run through the middle
// across and up, then inset evenly until every texel inside passes (the rounded corners); for
// the convex shapes of cards, panels and outlines the inset found by halving is the smallest.
template <class Pred>
Texture::TexelRect Texture::MiddleWhere(Pred texel) const {
    int cx = w / 2, cy = h / 2;
    // An empty rect means no usable middle: the picture is under three texels across or up, or its
    // centre already fails.
    if (w < 3 || h < 3 || !texel(cx, cy)) return {};
    int l = cx, r = cx, b = cy, t = cy;
    while (l > 0 && texel(l - 1, cy)) --l;
    while (r + 1 < w && texel(r + 1, cy)) ++r;
    while (b > 0 && texel(cx, b - 1)) --b;
    while (t + 1 < h && texel(cx, t + 1)) ++t;
    // True when the run's rectangle, inset by k texels on all four sides, passes everywhere. A
    // larger inset lies within a smaller one, so once this holds it holds for bigger k too, which
    // the halving below depends on.
    auto all = [&](int k) {
        for (int y = b + k; y <= t - k; ++y)
            for (int x = l + k; x <= r - k; ++x)
                if (!texel(x, y)) return false;
        return true;
    };
    // Take a 9x9 picture where just the four corner texels fail. The run is 0 to 8 both ways and
    // hi is 4; k = 2 and k = 1 pass, k = 0 fails, so lo ends at 1 and the result is {1, 1, 7, 7}.
    int lo = 0, hi = std::min(r - l, t - b) / 2;
    if (!all(hi)) return {};
    while (lo < hi) {
        int k = (lo + hi) / 2;
        if (all(k)) hi = k;
        else lo = k + 1;
    }
    return {l + lo, b + lo, r - l + 1 - 2 * lo, t - b + 1 - 2 * lo};
}

Texture::TexelRect Texture::OpaqueMiddle() const {
    if (middleVersion == pixelVersion) return middle;
    Resident();
    middleVersion = pixelVersion;
    middle = {};
    int c = Channels(fmt);
    // A wholly opaque picture is its own middle, including those too small for MiddleWhere().
    if (IsOpaque()) middle = {0, 0, w, h};
    else if (data.size() >= size_t(w) * h * c)
        middle = MiddleWhere([&](int x, int y) { return data[(size_t(y) * w + x) * c + (c - 1)] == 255; });
    return middle;
}

// The middle area whose alpha is at most most. One threshold is remembered at a time, so switching
// between two values scans again, and needs the pixels again if they were dropped.
Texture::TexelRect Texture::ClearMiddle(uint8_t most) const {
    if (holeVersion == pixelVersion && holeMost == most) return hole;
    Resident();
    holeVersion = pixelVersion;
    holeMost = most;
    hole = {};
    int c = Channels(fmt);
    if (fmt != TextureFormat::RGB && data.size() >= size_t(w) * h * c)
        hole = MiddleWhere([&](int x, int y) { return data[(size_t(y) * w + x) * c + (c - 1)] <= most; });
    return hole;
}

// Fills all three caches while the pixels are at hand. Done on a picture that a source returns,
// the answers pass on through Restore().
void Texture::WorkOutFill() const {
    IsOpaque();
    OpaqueMiddle();
    ClearMiddle(0);
}

// Coordinates outside are clamped to the nearest edge texel, while SetPixel() ignores them.
Color Texture::GetPixel(int x, int y) const {
    Resident();
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    uint8_t p[4];
    ReadRGBA(fmt, data.data() + (static_cast<size_t>(y) * w + x) * Channels(fmt), p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

uint8_t Texture::GetAlpha(int x, int y) const {
    Resident();
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    size_t i = static_cast<size_t>(y) * w + x;
    switch (fmt) {
        case TextureFormat::Alpha: return data[i];
        case TextureFormat::GreyAlpha: return data[i * 2 + 1];
        case TextureFormat::RGB: return 255;
        case TextureFormat::RGBA: break;
    }
    return data[i * 4 + 3];
}

// The bounds check comes first, so a miss neither reads the picture back nor marks it as changed.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    Resident();
    Changed();
    if (fmt != TextureFormat::RGBA) MutablePixels();
    uint8_t* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
    // Clamps and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = ch(c.r);
    p[1] = ch(c.g);
    p[2] = ch(c.b);
    p[3] = ch(c.a);
}

void Texture::Apply() {
    Changed();
    ++pixelVersion;
}

// From here on the source no longer matches this texture, so Release() refuses and GLHandle()
// keeps the CPU copy after uploading.
void Texture::Changed() { changedByCode = true; }

// Returns true when the pixels are gone or were gone already, false when they could not be had
// again. Size, format, version and cached answers stay, so IsOpaque() may still answer without a
// read.
bool Texture::Release() {
    if (released) return true;
    if (!reread || changedByCode) return false;
    std::vector<uint8_t>().swap(data);
    std::vector<uint8_t>().swap(expanded);
    if (glId && detail::GLReady() && glGeneration == detail::GLGeneration()) glDeleteTextures(1, &glId);
    glId = 0;
    released = true;
    inGLOnly = false;
    return true;
}

bool Texture::Restore() const {
    if (!released && !inGLOnly) return true;
    // Cleared before the source is called, so a failed read is not repeated on each later access.
    released = false;
    inGLOnly = false;
    std::string error;
    TexturePtr again;
    try {
        again = reread(&error);
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    if (!neverRead) ++restores;
    neverRead = false;
    // Everything that indexes the pixels relies on w and h, so a picture of another size counts as
    // a failure.
    if (again && again->w == w && again->h == h) {
        // The source may hand back a picture that is itself still unread. Its data is moved out
        // below, so the source must not return one that is in use elsewhere.
        again->Resident();
        // The source gives what was loaded; this texture keeps the compact form it had.
        if (fmt != TextureFormat::RGBA && again->fmt == TextureFormat::RGBA) again->Compact();
        fmt = again->fmt;
        // pixelVersion is left alone, as these are the same pixels: a GL copy already made stays
        // valid and is not sent again.
        data = std::move(again->data);
        // The same pixels: what was worked out of them holds here too.
        if (again->opaqueVersion == again->pixelVersion) opaque = again->opaque, opaqueVersion = pixelVersion;
        if (again->middleVersion == again->pixelVersion) middle = again->middle, middleVersion = pixelVersion;
        if (again->holeVersion == again->pixelVersion) hole = again->hole, holeMost = again->holeMost, holeVersion = pixelVersion;
        return true;
    }
    if (again && error.empty())
        error = "it is " + std::to_string(again->w) + "x" + std::to_string(again->h) + " now, not " + std::to_string(w) +
                "x" + std::to_string(h);
    Debug::LogError("Texture: cannot read " + (name.empty() ? std::string("a released picture") : name) + " again: " +
                    (error.empty() ? "no picture came back" : error) + "; it shows transparent");
    // Zeroed pixels of the full size keep later texel reads in range.
    data.assign(static_cast<size_t>(w) * h * Channels(fmt), 0);
    return false;
}

uint64_t Texture::RestoreCount() { return restores; }

bool Texture::SavePNG(const std::string& path) const { return WritePNG(path, w, h, pixels().data()); }

// Returns 0 without GL. Otherwise the texture is left bound to the active texture unit, and
// whatever is out of date, sampling or pixels, is brought up to date first.
unsigned Texture::GLHandle() {
    if (!detail::GLReady()) return 0;
    drawnFrame = Time::frameCount;
    if (glId && glGeneration != detail::GLGeneration()) glId = 0;  // made in a context that is gone
    // When the GL copy is current this is skipped, so drawing a texture that lives in GL alone
    // does not read its source again.
    if (!glId || uploadedVersion != pixelVersion) Resident();  // an upload needs the pixels
    bool fresh = false;
    if (!glId) {
        glGenTextures(1, &glId);
        glGeneration = detail::GLGeneration();
        fresh = true;
    }
    glBindTexture(GL_TEXTURE_2D, glId);
    // Sampling is set before the first upload: the driver sizes the storage by the min filter it
    // sees then, and the default one asks for a whole mip chain (a third more) we never make.
    if (fresh) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A change of filter or wrap just sets parameters and needs no new upload.
    if (fresh || uploadedFilter != filterMode || uploadedWrap != wrapMode) {
        GLint f = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        uploadedFilter = filterMode;
        uploadedWrap = wrapMode;
    }
    if (fresh || uploadedVersion != pixelVersion) {
        // GL expects rows padded to 4 bytes by default. A row of three RGB texels is 9 bytes here
        // and would be read as 12, skewing the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Compact layouts sample as their RGBA expansion through the swizzle, so shaders need not know.
        GLint internal = GL_RGBA8, swz[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        GLenum layout = GL_RGBA;
        switch (fmt) {
            case TextureFormat::Alpha:
                internal = GL_R8, layout = GL_RED;
                swz[0] = swz[1] = swz[2] = GL_ONE, swz[3] = GL_RED;
                break;
            case TextureFormat::GreyAlpha:
                internal = GL_RG8, layout = GL_RG;
                swz[0] = swz[1] = swz[2] = GL_RED, swz[3] = GL_GREEN;
                break;
            case TextureFormat::RGB:
                internal = GL_RGB8, layout = GL_RGB;
                swz[3] = GL_ONE;
                break;
            case TextureFormat::RGBA: break;
        }
#ifdef __EMSCRIPTEN__
        // WebGL2 has no texture swizzle: compact layouts go up as their RGBA expansion.
        (void)swz;
        if (fmt != TextureFormat::RGBA) {
            std::vector<uint8_t> rgba;
            ExpandToRGBA(rgba);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, layout, GL_UNSIGNED_BYTE, data.data());
        }
#else
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, layout, GL_UNSIGNED_BYTE, data.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swz[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swz[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swz[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swz[3]);
#endif
        uploadedVersion = pixelVersion;
        // Recorded now because data may be emptied just below.
        uploadedBytes = data.size();
        detail::CountTextureUpload();
        // GL holds its own copy; one the source can give again need not stay on the CPU too.
        if (reread && !changedByCode) {
            // The renderer asks for these every frame: answer them from these pixels.
            (void)IsOpaque();
            (void)OpaqueMiddle();
            (void)ClearMiddle(0);
            std::vector<uint8_t>().swap(data);
            std::vector<uint8_t>().swap(expanded);
            // Unlike released, the GL texture still exists. Restore() goes to the source only when
            // someone needs the pixels on the CPU.
            inGLOnly = true;
        }
    }
    return glId;
}

// Expects tightly packed RGBA rows, bottom row first, and turns them over because PNG starts at
// the top: with a height of 2, file row 0 comes from input row 1. Returns false after logging a
// warning on failure.
bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width < 1 || height < 1 || !rgba) {
        Debug::LogWarning("WritePNG: nothing to write to " + path);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Debug::LogWarning(std::string("WritePNG: ") + SDL_GetError());
        return false;
    }
    SDL_LockSurface(s);
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + s->pitch * y, rgba + row * (height - 1 - y), row);
    SDL_UnlockSurface(s);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Debug::LogWarning("WritePNG: cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

#pragma once
// An RGBA8 picture kept on the CPU (so tests without GL, painting and sprite-shaped emitters can
// read it) and uploaded to GL lazily, the first time it is drawn after a change.
// Compact() may shrink it to fewer channels (white masks keep only alpha, grey masks grey+alpha,
// opaque pictures RGB) on the CPU and in GL; it samples exactly as before through GL swizzles.
// Row 0 is the BOTTOM row, as in GL and as sprite rects count (origin bottom-left).
// A picture that can be read again from where it came from (SetSource) keeps no CPU copy once it
// is in GL (a CPU reader reads it again), and may let its pixels go altogether (Release); any later
// read or draw reads it again, the same size and pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;  // textures are assets shared by sprites and materials

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };
// What one stored pixel holds. Alpha reads as (1,1,1,a), GreyAlpha as (g,g,g,a), RGB as (r,g,b,1).
enum class TextureFormat { RGBA, Alpha, GreyAlpha, RGB };

class Texture {
public:
    Texture(int width, int height);  // transparent black
    // Zeroed, stored as `format` from the start: for pictures made piece by piece in few channels
    // (glyph pages are white ink in alpha), written through MutableData.
    Texture(int width, int height, TextureFormat format);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // rgba: width*height*4 bytes. topRowFirst for pictures laid out like files and SDL surfaces.
    static TexturePtr FromPixels(int width, int height, const uint8_t* rgba, bool topRowFirst = false);
    static TexturePtr FromSurface(SDL_Surface* surface);  // any format; the surface is not freed
    static TexturePtr Load(const std::string& path);       // PNG (or anything SDL2_image reads); null + log on failure
    static TexturePtr Solid(int width, int height, Color c);
    // A picture of known size not read yet: it reads itself from `source` (which must give that
    // size) when first drawn or read, so a picture nobody shows costs neither the time nor the memory.
    static TexturePtr Deferred(int width, int height, std::function<TexturePtr(std::string* error)> source);
    static const TexturePtr& White();  // 1x1 white, for untextured draws

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return w; }
    int height() const { return h; }
    // RGBA8, bottom row first. A compact texture expands on demand and keeps the copy until the
    // next change; readers of single pixels should use GetPixel/GetAlpha.
    const std::vector<uint8_t>& pixels() const;
    std::vector<uint8_t>& MutablePixels();  // back to RGBA; marks the texture for re-upload

    // Stores the fewest channels that still give every pixel exactly (see TextureFormat).
    // For pictures drawn as they are; painting through MutablePixels undoes it.
    void Compact();
    TextureFormat format() const { return fmt; }
    // The stored channels of format() as they are, row 0 at the bottom; marks the texture for re-upload.
    std::vector<uint8_t>& MutableData();
    size_t StoredBytes() const { return data.size(); }  // CPU bytes held for the pixels
    size_t GLBytes() const { return glId ? uploadedBytes : 0; }  // bytes of the last upload still in GL

    // Every pixel's alpha is 255: the renderer may draw it without blending. Worked out again
    // after the pixels change (one pass, stopping at the first see-through pixel).
    bool IsOpaque() const;
    // A rect of texels, all at alpha 255, around the middle of a picture that is opaque there (a
    // card with rounded corners and a soft edge: its body); empty when the middle is see-through.
    // Worked out again after the pixels change. x, y count from the bottom-left texel.
    struct TexelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    TexelRect OpaqueMiddle() const;
    // The same for a see-through middle, every texel's alpha at most `most` (an outline's inside).
    TexelRect ClearMiddle(uint8_t most) const;
    // Works out now the three above as the renderer asks them (a clear middle of alpha 0), so a
    // thread that decoded the picture spares the main thread the scans; Restore carries them over.
    void WorkOutFill() const;

    Color GetPixel(int x, int y) const;  // clamped to the edges
    uint8_t GetAlpha(int x, int y) const;
    void SetPixel(int x, int y, Color c);  // out of range: ignored
    void Apply();                          // pixels changed: upload again before the next draw

    // Saves as PNG, top row first as files expect. False (and a log line) on failure.
    bool SavePNG(const std::string& path) const;

    // GL side, used by the renderer only. Uploads when needed; 0 without a GL context.
    unsigned GLHandle();
    uint64_t version() const { return pixelVersion; }

    // Reads the same picture again: a texture of the same size (any format; it is compacted if
    // this one was), or null with `error` set.
    using Source = std::function<TexturePtr(std::string* error)>;
    void SetSource(Source source) {  // the pixels as they are now are what the source gives
        reread = std::move(source);
        changedByCode = false;
    }
    bool HasSource() const { return static_cast<bool>(reread); }
    // Lets the pixels and the GL storage go; the next read or draw reads the source again. Refused
    // (false) without a source and once the pixels were changed by code, which the source does
    // not know. True also when already released.
    bool Release();
    bool resident() const { return !released; }  // drawable without reading the source (CPU or GL)
    // Reads the pixels again now if they are not on the CPU (done by every reader on its own).
    // False, with an error line, when the source fails: CPU readers then see it transparent.
    bool Restore() const;
    int lastDrawnFrame() const { return drawnFrame; }  // Time::frameCount of the last GLHandle; -1 never
    static uint64_t RestoreCount();                   // pictures read again so far, for tests and benches

private:
    void ExpandToRGBA(std::vector<uint8_t>& out) const;
    void Changed();  // by code: the source no longer gives these pixels
    void Resident() const {
        if (released || inGLOnly) Restore();
    }

    int w, h;
    // A released texture reads its source back from const readers too, so these three follow it.
    mutable TextureFormat fmt = TextureFormat::RGBA;
    mutable std::vector<uint8_t> data;  // channels of fmt per pixel; empty while released
    mutable bool released = false;  // neither on the CPU nor in GL
    mutable bool inGLOnly = false;  // uploaded, CPU copy let go: the source gives it again
    mutable bool neverRead = false;  // Deferred and not read yet: its first read is no re-read
    Source reread;
    bool changedByCode = false;
    int drawnFrame = -1;
    mutable std::vector<uint8_t> expanded;  // RGBA copy of a compact texture, made when pixels() asks
    mutable uint64_t expandedVersion = 0;
    uint64_t pixelVersion = 1;
    mutable uint64_t opaqueVersion = 0;  // the pixelVersion `opaque` was worked out for
    mutable bool opaque = false;
    mutable uint64_t middleVersion = 0;  // the pixelVersion `middle` was worked out for
    mutable TexelRect middle;
    mutable uint64_t holeVersion = 0;  // the same for `hole`, for alphas up to holeMost
    mutable int holeMost = -1;
    mutable TexelRect hole;
    template <class Pred> TexelRect MiddleWhere(Pred texel) const;
    uint64_t uploadedVersion = 0;
    size_t uploadedBytes = 0;
    unsigned glId = 0;
    uint64_t glGeneration = 0;  // which GL context the handle belongs to
    FilterMode uploadedFilter = FilterMode::Bilinear;
    TextureWrapMode uploadedWrap = TextureWrapMode::Clamp;
};

// Writes RGBA8 pixels (bottom row first) to a PNG through SDL2_image.
bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgbaBottomFirst);

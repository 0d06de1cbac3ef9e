#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/render/detail/GL.h"

Texture::Texture(int width, int height)
    : w(std::max(width, 1)), h(std::max(height, 1)), data(static_cast<size_t>(w) * h * 4, 0) {}

Texture::~Texture() {
    if (glId && detail::GLReady() && glGeneration == detail::GLGeneration()) glDeleteTextures(1, &glId);
}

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

TexturePtr Texture::Solid(int width, int height, Color c) {
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < t->h; ++y)
        for (int x = 0; x < t->w; ++x) t->SetPixel(x, y, c);
    return t;
}

const TexturePtr& Texture::White() {
    static TexturePtr white = [] {
        auto t = Solid(1, 1, Color::White());
        t->name = "White";
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return white;
}

std::vector<uint8_t>& Texture::MutablePixels() {
    ++pixelVersion;
    return data;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

uint8_t Texture::GetAlpha(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return data[(static_cast<size_t>(y) * w + x) * 4 + 3];
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = ch(c.r);
    p[1] = ch(c.g);
    p[2] = ch(c.b);
    p[3] = ch(c.a);
}

void Texture::Apply() { ++pixelVersion; }

bool Texture::SavePNG(const std::string& path) const { return WritePNG(path, w, h, data.data()); }

unsigned Texture::GLHandle() {
    if (!detail::GLReady()) return 0;
    if (glId && glGeneration != detail::GLGeneration()) glId = 0;  // made in a context that is gone
    bool fresh = false;
    if (!glId) {
        glGenTextures(1, &glId);
        glGeneration = detail::GLGeneration();
        fresh = true;
    }
    glBindTexture(GL_TEXTURE_2D, glId);
    if (fresh || uploadedVersion != pixelVersion) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        uploadedVersion = pixelVersion;
        detail::CountTextureUpload();
    }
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
    return glId;
}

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

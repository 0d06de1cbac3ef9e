#pragma once
// A string laid out in the rect: font size in canvas units (rasterised at the canvas's pixel
// scale, so glyphs stay sharp on any window), 9-way alignment, word wrap, optional best fit.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    Text();
    Text(const Text& o);
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }

    FontPtr font;       // Font::Body() unless set
    int fontSize = 40;  // canvas units (the 1080×1920 reference)
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;  // lines that do not fit are dropped
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;  // the largest size in [min, max] that fits the rect
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    const std::string& text() const { return content; }  // UTF-8
    void SetText(std::string value) { content = std::move(value); }

    struct PlacedGlyph {
        Rect rect;   // local space of the rect, canvas units
        Rect uv;
        int page;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        int pixelSize = 0;   // rasterised size
        int fontSize = 0;    // the size used (best fit may choose it)
        int lines = 0;       // lines kept
        Vector2 size{0, 0};  // of the laid-out block, canvas units
    };
    // Laid out for the current rect and canvas scale; recomputed only when something changed.
    const Layout& GetLayout();
    // Size the text wants without wrapping, canvas units.
    Vector2 PreferredSize();

    void PopulateMesh(UiMesh& mesh, float groupAlpha) override;
    const char* SnapshotKey() const override { return "Text"; }
    void Describe(nlohmann::json& out) const override;

private:
    struct Key {
        const Font* font = nullptr;
        int fontSize = 0, minSize = 0, maxSize = 0;
        float scale = 0, lineSpacing = 0;
        Rect rect;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        bool bestFit = false;
        std::string content;
        bool operator==(const Key&) const = default;
    };
    std::string content;
    Layout cached;
    Key cachedKey;
    bool hasCache = false;
};

#include "content/PackCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "content/FlagCutter.h"
#include "content/Manifest.h"
#include "content/PackBuilder.h"
#include "content/Raster.h"
#include "content/Sweep.h"

namespace content {

namespace {

using json = nlohmann::json;

const json* FindComponent(const json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const json& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

bool IsColor(const json& c) {
    if (!c.is_array() || c.size() != 4) return false;
    return std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1; });
}

// Colour equality as the game's final check has it.
bool SameColor(const json& a, const json& b) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        float d = float(a[i].get<double>()) - float(b[i].get<double>());
        sum += double(d) * d;
    }
    return sum < 9.99999944e-11;
}

Vec2 ReadVec2(const json& v) { return {v.at(0).get<double>(), v.at(1).get<double>()}; }

class LevelChecker {
public:
    LevelChecker(const CheckOptions& o, const std::string& key, const fs::path& file) : opt(o), key(key), file(file.string()) {}

    std::vector<std::string> errors;
    double agreement = 0, coverage = 1, lineCoverage = 1;
    std::string countryName;

    void Run() {
        json root;
        try {
            root = json::parse(ReadFile(opt.pack / file));
        } catch (const std::exception& e) {
            return Error(std::string("cannot read template: ") + e.what());
        }
        const json* level = FindComponent(root, "LevelDrawFlag");
        if (!level) return Error("root has no LevelDrawFlag");
        if (!level->contains("countryData") || !(*level)["countryData"].contains("countryName") ||
            !(*level)["countryData"]["countryName"].is_string() || (*level)["countryData"]["countryName"].get<std::string>().empty())
            return Error("LevelDrawFlag has no countryData.countryName");
        countryName = (*level)["countryData"]["countryName"];
        if (root.value("name", "") != countryName) Error("root object is not named after its country");
        if (!(*level)["countryData"].contains("flag") || !SpriteExists((*level)["countryData"]["flag"]))
            Error("countryData.flag is not a sprite of the pack");
        if (!level->contains("colors") || !(*level)["colors"].is_array() || (*level)["colors"].empty())
            return Error("LevelDrawFlag has no colors");
        const json& colors = (*level)["colors"];
        for (const json& c : colors)
            if (!IsColor(c)) return Error("a palette colour is not [r,g,b,a] in 0..1");
        double brushColor = level->value("brushWidthColor", 0.0), brushLine = level->value("brushWidthLine", 0.0);
        if (brushColor <= 0 || brushLine <= 0) return Error("LevelDrawFlag lacks brushWidthColor/brushWidthLine");
        if (!level->contains("flagSize")) return Error("LevelDrawFlag lacks flagSize");
        Vec2 flagSize = ReadVec2((*level)["flagSize"]);

        if (!root.contains("children") || !root["children"].is_array() || root["children"].empty()) return Error("no elements");
        std::vector<int> orders;
        std::vector<PlacedSprite> placed;
        std::vector<Image> sprites;
        sprites.reserve(root["children"].size());
        double ppuFlag = 0;
        struct Pending { size_t sprite; Vec2 pos; bool isLine; Rgb color; double ppu; };
        std::vector<Pending> pending;
        for (const json& el : root["children"]) {
            std::string name = el.value("name", "?");
            const json* paint = FindComponent(el, "FlagPaintElement");
            const json* renderer = FindComponent(el, "SpriteRenderer");
            const json* spline = FindComponent(el, "SplineComputer");
            const json* color = FindComponent(el, "FlagPaintColor");
            if (!el.value("active", false)) Error(name + ": element is not active in the template");
            if (!paint) { Error(name + ": no FlagPaintElement"); continue; }
            if (!paint->contains("brushSpeed") || (*paint)["brushSpeed"].get<double>() <= 0) Error(name + ": brushSpeed missing or not positive");
            int mask = paint->value("lineMaskType", -1);
            if (mask != 0 && mask != 1) Error(name + ": lineMaskType is neither 0 nor 1");
            if (!renderer || !renderer->contains("sprite") || !renderer->contains("sortingOrder")) { Error(name + ": no SpriteRenderer with sprite and sortingOrder"); continue; }
            if (!spline || !spline->contains("points") || !(*spline)["points"].is_array() || (*spline)["points"].empty()) {
                Error(name + ": spline has no control points");
                continue;
            }
            if (spline->value("space", "") != "Local") Error(name + ": spline is not in local space");
            orders.push_back((*renderer)["sortingOrder"].get<int>());
            const json& sprite = (*renderer)["sprite"];
            if (!SpriteExists(sprite)) { Error(name + ": sprite texture missing"); continue; }
            Rgb tint{0, 0, 0};
            if (color) {
                if (!color->contains("correctColor") || !IsColor((*color)["correctColor"])) { Error(name + ": correctColor is not a colour"); continue; }
                const json& cc = (*color)["correctColor"];
                if (std::none_of(colors.begin(), colors.end(), [&](const json& c) { return SameColor(c, cc); }))
                    Error(name + ": correctColor is not one of the level's colors");
                for (int i = 0; i < 3; ++i) tint[i] = uint8_t(std::lround(cc[i].get<double>() * 255));
            }

            Image img;
            try {
                img = DecodePng(opt.pack / sprite["texture"].get<std::string>());
            } catch (const std::exception& e) { Error(e.what()); continue; }
            double ppu = sprite.value("pixelsPerUnit", 100.0);
            ppuFlag = ppu;
            Vec2 pivot = sprite.contains("pivot") ? ReadVec2(sprite["pivot"]) : Vec2{0.5, 0.5};
            Vec2 pos = el.contains("position") ? ReadVec2(el["position"]) : Vec2{};

            // The pen's route in the sprite's pixels; the brush is clipped by the sprite's own shape.
            Polyline route;
            for (const json& pt : (*spline)["points"]) {
                Vec2 v = ReadVec2(pt);
                route.push_back({v.x * ppu + pivot.x * img.width, (1 - pivot.y) * img.height - v.y * ppu});
            }
            Mask region(img.width, img.height);
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) region.Set(x, y, img.At(x, y)[3] > 127);
            double width = (color ? brushColor : brushLine) * ppu;
            double cov = Coverage(region, PaintPath(route, width, img.width, img.height));
            if (color) {
                coverage = std::min(coverage, cov);
                if (cov < opt.minCoverage)
                    Error(name + ": brush covers " + std::to_string(cov * 100) + "% of the region, below " + std::to_string(opt.minCoverage * 100) + "%");
            } else {
                lineCoverage = std::min(lineCoverage, cov);
                if (cov < opt.minLineCoverage)
                    Error(name + ": pen covers " + std::to_string(cov * 100) + "% of the outline, below " + std::to_string(opt.minLineCoverage * 100) + "%");
            }
            sprites.push_back(std::move(img));
            pending.push_back({sprites.size() - 1, pos - Vec2{pivot.x * sprites.back().width / ppu, -(1 - pivot.y) * sprites.back().height / ppu}, !color, tint, ppu});
        }
        std::sort(orders.begin(), orders.end());
        for (size_t i = 1; i < orders.size(); ++i)
            if (orders[i] - orders[i - 1] < 3) { Error("sorting orders closer than 3: no room for stripes and masks"); break; }
        if (!errors.empty() || ppuFlag <= 0) return;

        int w = int(std::lround(flagSize.x * ppuFlag)), h = int(std::lround(flagSize.y * ppuFlag));
        for (const Pending& p : pending) {
            int x = int(std::lround((p.pos.x + flagSize.x / 2) * p.ppu)), y = int(std::lround((flagSize.y / 2 - p.pos.y) * p.ppu));
            placed.push_back({&sprites[p.sprite], x, y, p.isLine, p.color});
        }
        Mask lineMask;
        Image composite = Compose(w, h, placed, &lineMask);
        Image source;
        try {
            if (!opt.src.empty()) {
                fs::path svg = FlagSvgPath(opt.src, Country{key, ""}.flagFile());
                source = RasterizeSvg(ReadFile(svg), svg.string(), w, h, true);
            } else {
                source = DecodePng(opt.pack / (*level)["countryData"]["flag"]["texture"].get<std::string>());
            }
        } catch (const std::exception& e) { return Error(e.what()); }
        if (source.width != w || source.height != h) return Error("flag picture size differs from flagSize");
        agreement = Agreement(source, composite, lineMask, opt.agreeDistance);
    }

private:
    bool SpriteExists(const json& s) const {
        std::error_code ec;
        return s.is_object() && s.contains("texture") && s["texture"].is_string() && fs::exists(opt.pack / s["texture"].get<std::string>(), ec);
    }
    void Error(const std::string& what) { errors.push_back(file + ": " + what); }

    const CheckOptions& opt;
    std::string key, file;
};

// The map flag atlas: each textured material's rect lies inside the atlas and shows its flag,
// compared with a box downscale of the flag picture (a few grey levels of difference are fine:
// the atlas is rasterised small from the SVG, not scaled down from the picture).
void CheckAtlas(const CheckOptions& opt, const json& world, const std::function<void(const std::string&)>& fail) {
    if (!world.contains("atlas") || !world["atlas"].is_string()) {
        fail("map: no flag atlas named");
        return;
    }
    Image atlas;
    try {
        atlas = DecodePng(opt.pack / world["atlas"].get<std::string>());
    } catch (const ContentError& e) {
        fail(std::string("map: ") + e.what());
        return;
    }
    constexpr double MAX_MEAN_DIFFERENCE = 12.0;  // per channel, 0..255
    for (const json& c : world.at("countries")) {
        const std::string name = c.at("name").get<std::string>();
        const json& m = c.at("material");
        if (m.at("texture").is_null()) continue;
        const json& r = m.contains("atlas") ? m["atlas"] : json();
        if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const json& v) { return v.is_number(); })) {
            fail("map: " + name + " has no atlas rect");
            continue;
        }
        double u0 = r[0], v0 = r[1], u1 = r[2], v1 = r[3];
        if (!(0 <= u0 && u0 < u1 && u1 <= 1 && 0 <= v0 && v0 < v1 && v1 <= 1)) {
            fail("map: " + name + " has an atlas rect outside the atlas");
            continue;
        }
        // Rect to pixels: v counts from the bottom, image rows from the top.
        const int x0 = int(std::lround(u0 * atlas.width)), x1 = int(std::lround(u1 * atlas.width));
        const int y0 = int(std::lround((1 - v1) * atlas.height)), y1 = int(std::lround((1 - v0) * atlas.height));
        const int w = x1 - x0, h = y1 - y0;
        if (w < 4 || h < 3) {
            fail("map: " + name + " has an atlas rect of under 4 x 3 pixels");
            continue;
        }
        Image flag;
        try {
            flag = DecodePng(opt.pack / m.at("texture").get<std::string>());
        } catch (const ContentError& e) {
            fail(std::string("map: ") + e.what());
            continue;
        }
        double diff = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx0 = x * flag.width / w, sx1 = std::max(sx0 + 1, (x + 1) * flag.width / w);
                const int sy0 = y * flag.height / h, sy1 = std::max(sy0 + 1, (y + 1) * flag.height / h);
                double sum[3] = {0, 0, 0};
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx)
                        for (int k = 0; k < 3; ++k) sum[k] += flag.At(sx, sy)[k];
                const double n = double(sx1 - sx0) * (sy1 - sy0);
                const uint8_t* a = atlas.At(x0 + x, y0 + y);
                for (int k = 0; k < 3; ++k) diff += std::abs(sum[k] / n - a[k]);
            }
        diff /= double(w) * h * 3;
        if (diff > MAX_MEAN_DIFFERENCE)
            fail("map: " + name + "'s atlas rect does not show its flag (mean difference " + std::to_string(diff) + ")");
    }
}

}  // namespace

CheckResult CheckPack(const CheckOptions& opt, std::ostream& log) {
    CheckResult r;
    auto fail = [&](const std::string& e) { r.errors.push_back(e); };
    json catalog, world;
    try {
        catalog = json::parse(ReadFile(opt.pack / "catalog.json"));
        world = json::parse(ReadFile(opt.pack / catalog.at("map").get<std::string>()));
    } catch (const std::exception& e) {
        fail(e.what());
        return r;
    }
    std::set<std::string> mapNames;
    for (const json& c : world.at("countries")) {
        std::string name = Upper(c.at("name").get<std::string>());
        if (!mapNames.insert(name).second) fail("map: two countries named " + name);
        const json& mesh = c.at("mesh");
        if (mesh.at("triangles").empty()) fail("map: " + name + " has no triangles");
        if (mesh.at("triangles").size() % 3 != 0 || mesh.at("uv").size() != mesh.at("vertices").size()) fail("map: " + name + " has a malformed mesh");
        for (const json& t : mesh.at("triangles"))
            if (t.get<size_t>() * 2 >= mesh.at("vertices").size()) { fail("map: " + name + " indexes past its vertices"); break; }
        for (const json& u : mesh.at("uv"))
            if (u.get<double>() < -1e-3 || u.get<double>() > 1 + 1e-3) { fail("map: " + name + " maps its flag outside the picture"); break; }
        if (c.at("material").at("name") != c.at("name")) fail("map: " + name + " has a flag material of another name");
    }
    CheckAtlas(opt, world, fail);
    const json& levels = catalog.at("levels");
    if (catalog.at("levelOrders").size() < 2) fail("catalog: fewer than two level orders");
    for (const json& order : catalog.at("levelOrders")) {
        std::set<std::string> keys;
        for (const json& k : order.at("levels")) {
            if (!levels.contains(k.get<std::string>())) fail("catalog: order " + order.at("name").get<std::string>() + " names unknown level " + k.get<std::string>());
            keys.insert(k.get<std::string>());
        }
        if (keys.size() != levels.size() || order.at("levels").size() != levels.size())
            fail("catalog: order " + order.at("name").get<std::string>() + " does not list every level once");
    }

    std::vector<double> agreements;
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        LevelChecker lc(opt, it.key(), it.value().at("template").get<std::string>());
        lc.Run();
        ++r.levels;
        for (const std::string& e : lc.errors) fail(e);
        if (!lc.countryName.empty() && !mapNames.count(Upper(lc.countryName))) fail(it.key() + ": no map country named " + Upper(lc.countryName));
        if (!lc.errors.empty()) continue;
        agreements.push_back(lc.agreement);
        if (lc.agreement < opt.minAgreement) fail(it.key() + ": finished flag agrees with its source on only " + std::to_string(lc.agreement * 100) + "% of pixels");
        if (lc.agreement <= r.agreementMin) r.agreementMin = lc.agreement, r.agreementMinKey = it.key();
        if (lc.coverage <= r.coverageMin) r.coverageMin = lc.coverage, r.coverageMinKey = it.key();
        if (lc.lineCoverage <= r.lineCoverageMin) r.lineCoverageMin = lc.lineCoverage, r.lineCoverageMinKey = it.key();
    }
    if (!agreements.empty()) {
        std::sort(agreements.begin(), agreements.end());
        r.agreementMedian = agreements[agreements.size() / 2];
        if (r.agreementMedian < opt.minMedianAgreement) fail("median agreement " + std::to_string(r.agreementMedian * 100) + "% is below " + std::to_string(opt.minMedianAgreement * 100) + "%");
    }
    if (r.levels == 0) fail("catalog: no levels");
    if (catalog.contains("achievements")) {
        // Every badge is a texture of the pack; every requirement can be met by the levels there are.
        try {
            json doc = json::parse(ReadFile(opt.pack / catalog.at("achievements").get<std::string>()));
            for (const json& a : doc.at("achievements")) {
                std::string title = a.at("title").get<std::string>();
                std::string texture = a.at("badge").at("texture").get<std::string>();
                if (!fs::exists(opt.pack / texture)) fail("achievements: " + title + "'s badge " + texture + " is missing");
                int flags = a.at("flags").get<int>();
                if (flags < 1 || flags > int(levels.size())) fail("achievements: " + title + " needs " + std::to_string(flags) + " flags");
            }
        } catch (const std::exception& e) {
            fail(std::string("achievements: ") + e.what());
        }
    }
    log << "checked " << r.levels << " levels: agreement median " << r.agreementMedian * 100 << "%, min " << r.agreementMin * 100
        << "% (" << r.agreementMinKey << "); colour coverage min " << r.coverageMin * 100 << "% (" << r.coverageMinKey
        << "); line coverage min " << r.lineCoverageMin * 100 << "% (" << r.lineCoverageMinKey << "); " << r.errors.size() << " problems\n";
    for (const std::string& e : r.errors) log << "  " << e << "\n";
    return r;
}

void PreviewLevel(const fs::path& pack, const std::string& key, const fs::path& out, double scale) {
    const fs::path file = pack / "levels" / (key + ".json");
    json root;
    try {
        root = json::parse(ReadFile(file));
        const json* level = FindComponent(root, "LevelDrawFlag");
        if (!level) throw ContentError(file.string() + ": root has no LevelDrawFlag");
        const json& flag = (*level).at("countryData").at("flag");
        Image picture = DecodePng(pack / flag.at("texture").get<std::string>());
        double ppu = flag.value("pixelsPerUnit", 100.0) * scale;
        Vec2 size = ReadVec2((*level).at("flagSize"));
        Canvas canvas(int(std::lround(size.x * ppu)), int(std::lround(size.y * ppu)));
        canvas.DrawImage(picture, 0, 0, size.x * ppu, size.y * ppu);
        canvas.Fill(1, 1, 1, 0.45);  // washed out, so the routes stand out
        for (const json& el : root.at("children")) {
            const json* spline = FindComponent(el, "SplineComputer");
            if (!spline) continue;
            bool isLine = FindComponent(el, "FlagPaintColor") == nullptr;
            Vec2 pos = ReadVec2(el.at("position"));
            Polyline route;
            for (const json& pt : spline->at("points")) {
                Vec2 v = pos + ReadVec2(pt);
                route.push_back({(v.x + size.x / 2) * ppu, (size.y / 2 - v.y) * ppu});
            }
            if (route.empty()) continue;
            double r = isLine ? 0.85 : 0, g = isLine ? 0 : 0.55, b = isLine ? 0.6 : 0.75;
            canvas.StrokePolylines({route}, std::max(1.0, 0.006 * ppu), r, g, b, 0.9);
            canvas.StrokePolylines({{route.front()}}, std::max(4.0, 0.04 * ppu), r, g, b);
        }
        WriteFileIfChanged(out, EncodePng(canvas.ToImage()));
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file.string() + ": " + e.what());
    }
}

}  // namespace content

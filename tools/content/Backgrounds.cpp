/*
 * Turns the hand-written list of backgrounds into pictures and an index for the pack. Each entry
 * is checked, its SVG is drawn at two sizes and written as PNG, and a record of it joins the
 * index. The first broken entry stops the run with an error naming its position in the list. The
 * index is written last, once the whole set is within the texture budget.
 */
#include "content/Backgrounds.h"

#include <set>

#include "content/Raster.h"

namespace content {
namespace {
// The save file's names of the backgrounds, in their numeric order.
const char* const IDS[] = {"Deafult", "Japan", "USA", "Italy", "Singapore", "VietNam", "Egypt", "Italy_Pisa", "India", "Russia"};

// The position in IDS is the number written to the index as "value", so reordering the table
// changes it. Names must match exactly, case included; -1 means unknown.
int IdNumber(const std::string& name) {
    for (int i = 0; i < int(std::size(IDS)); ++i)
        if (name == IDS[i]) return i;
    return -1;
}

// contains() comes first because reading a missing key of a const object is not allowed; it is
// also false for an entry that is no object.
std::string Text(const ordered_json& e, const char* key, const std::string& where) {
    if (!e.contains(key) || !e[key].is_string() || e[key].get<std::string>().empty())
        throw ContentError(where + ": \"" + key + "\" must be a non-empty text");
    return e[key].get<std::string>();
}
}  // namespace

fs::path BackgroundsDir(const fs::path& src) { return src / "content" / "backgrounds"; }

ordered_json CompileBackgrounds(const fs::path& src, const fs::path& out) {
    const fs::path list = BackgroundsDir(src) / "backgrounds.json";
    // With exceptions off, bad JSON comes back as a discarded value, so the check below can report
    // it with the file's name.
    ordered_json doc = ordered_json::parse(ReadFile(list), nullptr, false);
    if (doc.is_discarded() || !doc.contains("backgrounds") || !doc["backgrounds"].is_array())
        throw ContentError(list.string() + ": expected {\"backgrounds\": [...]}");
    fs::create_directories(out / "backgrounds");
    ordered_json entries = ordered_json::array();
    std::set<std::string> seen;
    size_t bytes = 0;
    for (size_t i = 0; i < doc["backgrounds"].size(); ++i) {
        const ordered_json& e = doc["backgrounds"][i];
        std::string where = list.string() + ": backgrounds[" + std::to_string(i) + "]";
        std::string id = Text(e, "id", where);
        if (IdNumber(id) < 0) throw ContentError(where + ": \"" + id + "\" is no background id");
        if (!seen.insert(id).second) throw ContentError(where + ": \"" + id + "\" comes twice");
        if (!e.contains("needUnlock") || !e["needUnlock"].is_boolean())
            throw ContentError(where + ": \"needUnlock\" must be true or false");
        fs::path svg = BackgroundsDir(src) / Text(e, "svg", where);
        Image full, ticket;
        // Reading and drawing errors are thrown again with the entry's place in the list in front.
        try {
            std::string bytesSvg = ReadFile(svg);
            // Over white: every pixel opaque, whatever the art's edges do.
            full = RasterizeSvg(bytesSvg, svg.string(), BACKGROUND_W, BACKGROUND_H, true);
            ticket = RasterizeSvg(bytesSvg, svg.string(), TICKET_W, TICKET_H, true);
        } catch (const std::exception& err) {
            throw ContentError(where + ": " + err.what());
        }
        std::string picture = "backgrounds/" + id + ".png", card = "backgrounds/" + id + "_ticket.png";
        WriteFileIfChanged(out / picture, EncodePng(full));
        WriteFileIfChanged(out / card, EncodePng(ticket));
        // Counts unpacked pixels, not PNG size: 995,328 + 172,800 = 1,168,128 bytes a background,
        // so all ten ids take 11,681,280 of 12,582,912.
        bytes += size_t(BACKGROUND_W) * BACKGROUND_H * 3 + size_t(TICKET_W) * TICKET_H * 3;
        entries.push_back({{"id", id},
                           {"value", IdNumber(id)},
                           {"countryName", Text(e, "countryName", where)},
                           {"description", Text(e, "description", where)},
                           {"needUnlock", e["needUnlock"]},
                           {"picture", picture},
                           {"size", {BACKGROUND_W, BACKGROUND_H}},
                           {"ticket", card},
                           {"ticketSize", {TICKET_W, TICKET_H}}});
    }
    if (bytes > BACKGROUND_BUDGET_BYTES)
        throw ContentError(list.string() + ": the backgrounds take " + std::to_string(bytes) + " bytes of texture, over " +
                           std::to_string(BACKGROUND_BUDGET_BYTES));
    ordered_json index = {{"textureBytes", bytes}, {"backgrounds", entries}};
    WriteFileIfChanged(out / "backgrounds" / "backgrounds.json", DumpJson(index));
    return index;
}

}  // namespace content

#pragma once
// The gameplay backgrounds of content/backgrounds: backgrounds.json lists them (id, country,
// ticket line, whether they are unlocked by the player) and names each one's SVG, drawn on the
// 540 x 960 portrait canvas. Each becomes backgrounds/<id>.png at BACKGROUND_SIZE, opaque (so the
// game keeps it in three channels), and backgrounds/<id>_ticket.png at TICKET_SIZE, the ticket's
// and the chooser's picture; backgrounds/backgrounds.json indexes them.
#include <string>

#include "content/Util.h"

namespace content {

inline constexpr int BACKGROUND_W = 432, BACKGROUND_H = 768;  // 9:16
inline constexpr int TICKET_W = 180, TICKET_H = 320;
// Three channels a pixel as the game holds them: the budget for the full pictures and tickets.
inline constexpr size_t BACKGROUND_BUDGET_BYTES = 12u * 1024 * 1024;

fs::path BackgroundsDir(const fs::path& src);

// Writes the pictures and the index under `out`; returns the index. Throws ContentError naming
// the file for a broken list, an unknown id, a repeated id, a missing SVG or a set over budget.
ordered_json CompileBackgrounds(const fs::path& src, const fs::path& out);

}  // namespace content

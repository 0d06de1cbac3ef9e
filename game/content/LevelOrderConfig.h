#pragma once
// Where the catalogue reads the remote "level_order_type" from. The remote configuration holder
// sets `reader` while it exists and clears it when it goes; until then the built-in default holds.
#include <functional>

struct LevelOrderConfig {
    static constexpr const char* KEY = "level_order_type";
    static constexpr int DEFAULT = 0;

    static inline std::function<int()> reader;

    static int Read() { return reader ? reader() : DEFAULT; }
};

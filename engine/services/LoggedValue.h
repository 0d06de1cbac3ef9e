#pragma once
// What the event logs of the analytics and attribution stand-ins hold: typed values (whole
// numbers, doubles, texts, as the analytics platform takes them), named fields in order, and a
// record with the game-clock time it was logged at.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using LoggedValue = std::variant<int64_t, double, std::string>;

struct LoggedField {
    std::string name;
    LoggedValue value;
};

struct LoggedRecord {
    double time = 0;  // game-clock seconds when it was logged
    int kind = 0;     // the owner's own tag (event, ad revenue, ...)
    std::string name;
    std::vector<LoggedField> fields;  // in the order given
};

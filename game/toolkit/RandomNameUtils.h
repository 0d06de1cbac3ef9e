#pragma once
// Random player names from the built-in "NamesList" resource: { "names": [ ... ] }.
#include <string>
#include <vector>

class RandomNameUtils {
public:
    struct NamesList {
        std::vector<std::string> names;
    };

    // Read on first use and kept; empty (with an error line) when the resource is missing or damaged.
    static const NamesList& namesList();

    static std::string GetRandomName();  // "" with an error line when there are no names
    // n distinct names in random order; empty with an error line when n is more than there are.
    static std::vector<std::string> GetRandomNames(int n);
};

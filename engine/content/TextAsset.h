#pragma once
// Raw text or bytes loaded by the content store or from the built-in resources.
#include <string>
#include <string_view>

#include "engine/core/Object.h"

class TextAsset final : public Object {
public:
    explicit TextAsset(std::string content) : text(std::move(content)) {}

    std::string text;  // the file's bytes as they are (UTF-8 for text files)

    std::string_view bytes() const { return text; }
};

#pragma once
// The files of content/resources, compiled in by the build (see EmbedResources.cmake).
#include <string_view>
#include <vector>

struct EmbeddedResource {
    std::string_view name;  // path below content/resources, with its suffix: "NamesList.json"
    std::string_view data;
};

const std::vector<EmbeddedResource>& EmbeddedResources();

#pragma once
// Built-in resources by name ("NamesList", "DrawEffect"): the files of content/resources, compiled
// into the program, and any folders added with AddSearchPath (searched first, in the order added).
// A name may leave out the suffix: "NamesList" finds "NamesList.json". What a file becomes follows
// the content store's suffix rules: prefab JSON gives a template GameObject, text a TextAsset.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetSource.h"

class Object;

namespace Resources {
// Through the current world's content store, loaded once and kept. Null and an error line when the
// resource is missing or damaged, or there is no world.
Object* Load(const std::string& name);
template <class T> T* Load(const std::string& name) { return dynamic_cast<T*>(Load(name)); }

// The bytes of a text resource, without a world and without caching. False with an error line.
bool ReadText(const std::string& name, std::string& out);

void AddSearchPath(const std::string& directory);
void RemoveSearchPath(const std::string& directory);

// Finds the source of `name`, trying each suffix when the name alone is not found.
std::unique_ptr<AssetSource> Locate(const std::string& name, const std::vector<std::string>& suffixes,
                                    std::string* error);
}  // namespace Resources

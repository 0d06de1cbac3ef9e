#pragma once
// What an asset loader is handed: the key asked for, the file found for it and its bytes.
#include <optional>
#include <string>
#include <string_view>

class AssetSource {
public:
    AssetSource(std::string key, std::string path) : key(std::move(key)), path(std::move(path)) {}
    AssetSource(std::string key, std::string path, std::string_view embedded)
        : key(std::move(key)), path(std::move(path)), data(std::string(embedded)), isEmbedded(true) {}

    std::string key;   // as requested (address key, pack path or resource name)
    std::string path;  // the file on disk, or "embedded:<name>" for a built-in resource

    bool embedded() const { return isEmbedded; }  // no file: loaders that want a path must use the bytes
    // The bytes, read on first use. False with `error` set when the file cannot be read.
    bool ReadBytes(std::string_view& out, std::string* error);

private:
    std::optional<std::string> data;
    bool isEmbedded = false;
};

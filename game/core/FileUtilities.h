#pragma once
// Whole-file store under the persistent data folder: paths, read and write, optional password
// protection, objects to JSON text and back, and file-name clean-up.
//
// Every path is relative to the data folder unless isAbsolutePath is set; the pieces are joined as
// plain text. Writes replace the file atomically (temporary file, flush, rename): a crash leaves the
// old file or the new one. A password-protected file holds the Base64 text of the cipher bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "game/core/JsonRead.h"
#include "game/core/JsonText.h"

namespace MossgroveGames {
class FileUtilities {
public:
    // data folder + "/" + (folder + "/" when folder is not empty) + filename; creates folder.
    static std::string GetWritablePath(const std::string& filename, const std::string& folder = "");
    static bool IsFileExist(const std::string& filePath, bool isAbsolutePath = false);
    static std::optional<std::vector<uint8_t>> LoadFile(const std::string& filePath, bool isAbsolutePath = false);
    // The full path written; nothing for an empty path or a failed write (logged, old file kept).
    static std::optional<std::string> SaveFile(std::span<const uint8_t> bytes, const std::string& filePath,
                                               bool isAbsolutePath = false);
    static void DeleteFile(const std::string& filePath, bool isAbsolutePath = false);
    static std::optional<std::string> LoadFileWithPassword(const std::string& filePath, const std::string& password = "",
                                                           bool isAbsolutePath = false);
    static std::optional<std::string> SaveFileWithPassword(const std::string& content, const std::string& filePath,
                                                           const std::string& password = "",
                                                           bool isAbsolutePath = false);

    // The object operations work for any type with nlohmann to_json / from_json on ordered_json.
    // Reading throws (nlohmann's parse error, JsonRead::Error) on text that is not a valid T, and
    // on text nested deeper than JsonRead::MAX_DEPTH; the JSON text null gives nothing.
    template <class T>
    static std::string SerializeObjectToText(const T& data) {
        nlohmann::ordered_json j = data;
        return JsonText::Dump(j);
    }
    template <class T>
    static std::optional<std::string> SerializeObjectToFile(const T* data, const std::string& fileName,
                                                            const std::string& password = "",
                                                            bool isAbsoluteFilePath = false) {
        if (!data) return std::nullopt;
        return SaveFileWithPassword(SerializeObjectToText(*data), fileName, password, isAbsoluteFilePath);
    }
    template <class T>
    static std::optional<T> DeserializeObjectFromFile(const std::string& fileName, const std::string& password = "",
                                                      bool isAbsolutePath = false) {
        auto bytes = LoadFile(fileName, isAbsolutePath);
        if (!bytes) {
            Debug::Log(fileName + " not exist, returning null");
            return std::nullopt;
        }
        auto text = BytesToText(*bytes, password, "Can't decrypt file " + fileName);
        if (!text) return std::nullopt;
        return DeserializeObjectFromText<T>(*text);
    }
    template <class T>
    static std::optional<T> DeserializeObjectFromFile(std::span<const uint8_t> bytes, const std::string& password = "",
                                                      bool isAbsolutePath = false) {
        if (bytes.data() == nullptr) {
            Debug::Log("Bytes not exist, returning null");
            return std::nullopt;
        }
        auto text = BytesToText(bytes, password, "Can't decrypt file bytes ");
        if (!text) return std::nullopt;
        return DeserializeObjectFromText<T>(*text);
    }
    template <class T>
    static std::optional<T> DeserializeObjectFromText(const std::string& text) {
        if (text.empty()) {
            Debug::LogWarning("Trying to de-serialize object from empty text T_T, wtf man?");
            return std::nullopt;
        }
        auto j = JsonRead::Parse(text);
        if (j.is_null()) return std::nullopt;
        return j.template get<T>();
    }

    // Runs of characters no common platform allows in a file name (and a trailing run of dots)
    // become "_"; then the Vietnamese accents are stripped.
    static std::string SanitizeFileName(const std::string& fileName);
    static std::string StripVietnameseAccent(const std::string& str);
    // The characters SanitizeFileName replaces: "<>|:*?\/ and the control characters 0-31.
    static const std::string& InvalidFileNameChars();

private:
    static std::string Resolve(const std::string& filePath, bool isAbsolutePath);
    // UTF-8 text of stored bytes, decrypted when a password is given; nothing (and `failMessage`
    // as a warning) when they do not decrypt.
    static std::optional<std::string> BytesToText(std::span<const uint8_t> bytes, const std::string& password,
                                                  const std::string& failMessage);
    static std::optional<std::vector<uint8_t>> TextToBytes(const std::string& text, const std::string& password);
};
}  // namespace MossgroveGames

// libFuzzer target for reading the downloaded-asset database. The input is taken both as the
// decrypted text and as the stored file (Base64 of the cipher bytes) the way Initialize reads it.
// Nothing may crash, leak or trip a sanitizer; a database read must write back and read again to
// the same text, read the same through the password path, and keep no entry outside the
// download folder once the loader's filter ran.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "engine/core/Debug.h"
#include "game/content/download/DownloadNames.h"
#include "game/content/download/DownloadedAssetDatabase.h"
#include "game/core/EncryptionHelper.h"
#include "game/core/FileUtilities.h"
#include "game/core/TextEncoding.h"

using MossgroveGames::DownloadedAssetDatabase;
using MossgroveGames::FileUtilities;

namespace {
const std::string PASSWORD = "qvx8147";
// Does not exist, so no link can be in the way and the plain lexical check below is exact.
const std::string FOLDER = "/nonexistent-flagtrail-fuzz/data/downloads";

[[noreturn]] void Die(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
    std::abort();
}

std::optional<DownloadedAssetDatabase> ReadText(const std::string& text) {
    try {
        return FileUtilities::DeserializeObjectFromText<DownloadedAssetDatabase>(text);
    } catch (const std::exception&) {
        return std::nullopt;  // a damaged database is an ordinary outcome
    }
}

bool LexicallyInside(const std::string& path) {
    std::string norm = std::filesystem::path(path).lexically_normal().string();
    return norm.size() > FOLDER.size() + 1 && norm.compare(0, FOLDER.size() + 1, FOLDER + "/") == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kEmpty = 0;
    std::span<const uint8_t> bytes(data ? data : &kEmpty, size);

    // As a stored file: mostly not Base64 or not decryptable, which must end in nothing, quietly.
    try {
        (void)FileUtilities::DeserializeObjectFromFile<DownloadedAssetDatabase>(bytes, PASSWORD);
    } catch (const std::exception&) {
    }

    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto first = ReadText(text);
    if (!first) return 0;

    std::string written = FileUtilities::SerializeObjectToText(*first);
    auto second = ReadText(written);
    if (!second) Die("written database does not read back", written);
    if (FileUtilities::SerializeObjectToText(*second) != written) Die("written database reads back different", written);

    // The same text encrypted and stored reads back as the same database.
    if (auto cipher = MossgroveGames::EncryptionHelper::Encrypt(written, PASSWORD, "")) {
        std::string stored = TextEncoding::ToBase64(*cipher);
        std::span<const uint8_t> storedBytes(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
        auto viaFile = FileUtilities::DeserializeObjectFromFile<DownloadedAssetDatabase>(storedBytes, PASSWORD);
        if (!viaFile || FileUtilities::SerializeObjectToText(*viaFile) != written)
            Die("encrypted database reads back different", written);
    } else {
        Die("database text does not encrypt", written);
    }

    first->DropEntriesOutside(FOLDER);
    for (auto& [url, item] : first->assets)
        if (!LexicallyInside(item.localPath)) Die("entry outside the download folder kept", item.localPath);
    return 0;
}

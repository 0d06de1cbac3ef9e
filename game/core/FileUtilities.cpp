/*
 * Reads, writes and deletes whole files, converts between stored bytes and text, and cleans up
 * file names. The file operations turn away an empty path first, then resolve the rest to a full
 * path before touching the disk. With a password, text is encrypted and then Base64-encoded on its
 * way out, and the two steps are undone in reverse order on its way in. The accent groups and the
 * file-name pattern are built on first use and shared by later calls.
 */
#include "game/core/FileUtilities.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "game/core/EncryptionHelper.h"
#include "game/core/TextEncoding.h"

namespace MossgroveGames {
namespace fs = std::filesystem;

namespace {
constexpr char kSeparator = '/';

// Replacement letters first, then one group of accented letters per replacement letter.
const std::array<std::string, 15> kVietnameseSigns = {
    "aAeEoOuUiIdDyY",
    "áàạảãâấầậẩẫăắằặẳẵ",
    "ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ",
    "éèẹẻẽêếềệểễ",
    "ÉÈẸẺẼÊẾỀỆỂỄ",
    "óòọỏõôốồộổỗơớờợởỡ",
    "ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ",
    "úùụủũưứừựửữ",
    "ÚÙỤỦŨƯỨỪỰỬỮ",
    "íìịỉĩ",
    "ÍÌỊỈĨ",
    "đ",
    "Đ",
    "ýỳỵỷỹ",
    "ÝỲỴỶỸ",
};

// Each group split into its characters (UTF-8 sequences), built once.
const std::vector<std::vector<std::string>>& SignGroups() {
    static const std::vector<std::vector<std::string>> groups = [] {
        std::vector<std::vector<std::string>> out;
        // Starts at 1 because entry 0 holds the replacement letters. Group g of the result
        // therefore pairs with letter g of that entry: group 0 with "a", group 11 with "D".
        for (size_t g = 1; g < kVietnameseSigns.size(); ++g) {
            const std::string& s = kVietnameseSigns[g];
            std::vector<std::string> chars;
            for (size_t i = 0; i < s.size();) {
                // UTF-8 continuation bytes have the form 10xxxxxx, so the length grows until the
                // next lead byte: "á" (C3 A1) takes 2 bytes, "ạ" (E1 BA A1) takes 3.
                size_t len = 1;
                while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
                chars.push_back(s.substr(i, len));
                i += len;
            }
            out.push_back(std::move(chars));
        }
        return out;
    }();
    return groups;
}

// Needs a non-empty `from`, since an empty one matches at every position. The search resumes after
// the inserted text, so a replacement is not itself searched again.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}
}  // namespace

std::string FileUtilities::GetWritablePath(const std::string& filename, const std::string& folder) {
    std::string path = Application::persistentDataPath();
    if (!folder.empty()) {
        path += kSeparator;
        path += folder;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            Debug::Log("Folder not exist: " + path);
            Debug::Log("Create folder: " + path);
            // A failure here is only logged and the path is still returned, so the caller learns
            // of it when it uses the path.
            fs::create_directories(path, ec);
            if (ec) Debug::LogError("Cannot create folder " + path + ": " + ec.message());
        }
    }
    path += kSeparator;
    path += filename;
    return path;
}

// The empty folder argument means that resolving a relative path creates no directory; SaveFile
// makes the missing parents itself.
std::string FileUtilities::Resolve(const std::string& filePath, bool isAbsolutePath) {
    return isAbsolutePath ? filePath : GetWritablePath(filePath, "");
}

bool FileUtilities::IsFileExist(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return false;
    std::error_code ec;
    auto st = fs::status(Resolve(filePath, isAbsolutePath), ec);
    // Anything that exists and is not a directory counts as a file, and a status error counts as
    // absent.
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

std::optional<std::vector<uint8_t>> FileUtilities::LoadFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return std::nullopt;
    std::string path = Resolve(filePath, isAbsolutePath);
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Cannot open file " + path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    // One read of the whole file where its size is known (a save of many countries is megabytes).
    std::error_code sizeError;
    uintmax_t size = fs::file_size(path, sizeError);
    if (!sizeError) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The file may have shrunk since its size was taken, so only the bytes really read are
        // kept.
        bytes.resize(static_cast<size_t>(in.gcount()));
        // A short read sets failbit and eofbit, which are expected here and dropped; badbit is
        // kept for the check below.
        in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    }
    // When the size could not be found, this reads the whole file instead of just the rest.
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());  // what grew since
    if (in.bad()) {
        Debug::LogError("Cannot read file " + path);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> FileUtilities::SaveFile(std::span<const uint8_t> bytes, const std::string& filePath,
                                                   bool isAbsolutePath) {
    if (filePath.empty()) return std::nullopt;
    std::string path = Resolve(filePath, isAbsolutePath);
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    // The parent is empty for a bare file name, which needs no directory. The error code is not
    // examined: success or failure is decided by what AtomicFile::Write returns.
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
    std::string err = AtomicFile::Write(path, bytes);
    if (!err.empty()) {
        Debug::LogError("Cannot save file " + path + ": " + err);
        return std::nullopt;
    }
    return path;
}

void FileUtilities::DeleteFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return;
    std::string path = Resolve(filePath, isAbsolutePath);
    // The path is already resolved, so it goes in as absolute; otherwise the data folder would be
    // put in front twice. A missing file or a directory ends the call without a log entry.
    if (!IsFileExist(path, true)) return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) Debug::LogError("Cannot delete file " + path + ": " + ec.message());
}

std::optional<std::string> FileUtilities::BytesToText(std::span<const uint8_t> bytes, const std::string& password,
                                                      const std::string& failMessage) {
    std::string text = TextEncoding::DecodeUtf8(bytes);
    // Without a password even an empty text is a valid result; the emptiness test further down
    // applies only to decrypted text.
    if (password.empty()) return text;
    std::string plain;
    // Text that is not Base64 leaves `plain` empty, so it ends at the same exit as a failed
    // decryption, which Decrypt reports as empty text.
    if (auto cipher = TextEncoding::FromBase64(text))
        plain = EncryptionHelper::Decrypt(*cipher, password, "");
    else
        Debug::LogWarning("EncryptionHelper: stored text is not Base64");
    if (plain.empty()) {
        Debug::LogWarning(failMessage);
        return std::nullopt;
    }
    return plain;
}

std::optional<std::vector<uint8_t>> FileUtilities::TextToBytes(const std::string& text, const std::string& password) {
    if (password.empty()) return std::vector<uint8_t>(text.begin(), text.end());
    // The salt has to be the same one BytesToText passes, or stored files could not be read back.
    auto cipher = EncryptionHelper::Encrypt(text, password, "");
    if (!cipher) return std::nullopt;
    std::string stored = TextEncoding::ToBase64(*cipher);
    return std::vector<uint8_t>(stored.begin(), stored.end());
}

std::optional<std::string> FileUtilities::LoadFileWithPassword(const std::string& filePath, const std::string& password,
                                                               bool isAbsolutePath) {
    auto bytes = LoadFile(filePath, isAbsolutePath);
    if (!bytes) return std::nullopt;
    return BytesToText(*bytes, password, "Can't decrypt file " + filePath);
}

std::optional<std::string> FileUtilities::SaveFileWithPassword(const std::string& content, const std::string& filePath,
                                                               const std::string& password, bool isAbsolutePath) {
    // The bytes are prepared before the file is touched, so a failed encryption leaves an existing
    // file as it was.
    auto bytes = TextToBytes(content, password);
    if (!bytes) {
        Debug::LogError("Cannot save file " + filePath + ": nothing to write");
        return std::nullopt;
    }
    return SaveFile(*bytes, filePath, isAbsolutePath);
}

const std::string& FileUtilities::InvalidFileNameChars() {
    static const std::string chars = [] {
        std::string s = "\"<>|:*?\\/";
        // Starts at 0, so the string contains a NUL character. Go by its size(), 41 characters,
        // because C string functions would stop early.
        for (char c = 0; c < 32; ++c) s += c;
        return s;
    }();
    return chars;
}

std::string FileUtilities::SanitizeFileName(const std::string& fileName) {
    static const std::regex pattern = [] {
        std::string set;
        char buf[8];
        // Each character is written as a \xNN escape, so that "*", "?" and the backslash stand for
        // themselves and not for regex syntax.
        for (unsigned char c : InvalidFileNameChars()) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            set += buf;
        }
        // The first alternative takes trailing dots together with forbidden characters just before
        // them, the second takes runs elsewhere. "a:*b" becomes "a_b" and "a?.." becomes "a_",
        // while the dot in "v1.2" stays.
        return std::regex("([" + set + "]*\\.+$)|([" + set + "]+)");
    }();
    return StripVietnameseAccent(std::regex_replace(fileName, pattern, "_"));
}

// Goes through the groups one by one and puts the plain letter in place of each listed character:
// "Đà Nẵng" becomes "Da Nang". Only the exact byte sequences in the table match, so a base letter
// followed by a separate combining mark is left unchanged.
std::string FileUtilities::StripVietnameseAccent(const std::string& str) {
    std::string out = str;
    const auto& groups = SignGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        std::string letter(1, kVietnameseSigns[0][g]);
        for (const std::string& ch : groups[g]) ReplaceAll(out, ch, letter);
    }
    return out;
}
}  // namespace MossgroveGames

/*
 * Turns text into raw cipher bytes and back, with one routine serving both directions and a flag
 * choosing between them. Each public call empties OpenSSL's error queue, runs the cipher into a
 * local buffer and, on failure, drains that queue into a single warning. Text becomes UTF-16LE
 * before encryption and UTF-8 again after decryption, while the password enters key derivation
 * with its bytes as they stand.
 */
#include "game/core/EncryptionHelper.h"

#include <openssl/err.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/core/Debug.h"
#include "game/core/TextEncoding.h"

namespace MossgroveGames {
namespace {
constexpr int kIterations = 1000;
constexpr int kKeySize = 32;  // AES-256
constexpr int kIvSize = 16;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

struct Key {
    unsigned char bytes[kKeySize];
    // OPENSSL_cleanse is used because a plain memset on an object about to die may be optimised
    // away. As a destructor it also covers the early returns in Run.
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// Every queued OpenSSL error, oldest first, so the log says what went wrong.
std::string OpenSslErrors(const char* what) {
    std::string text = std::string("EncryptionHelper: ") + what;
    char buf[256];
    while (unsigned long e = ERR_get_error()) {
        ERR_error_string_n(e, buf, sizeof buf);
        text += "; ";
        text += buf;
    }
    return text;
}

bool DeriveKey(const std::string& password, const std::string& salt, unsigned char* key) {
    std::vector<uint8_t> saltBytes = TextEncoding::Utf8ToUtf16LE(salt);
    // An empty vector's data() may be null, so an empty salt is passed as a real address with
    // length 0.
    static const unsigned char kNoSalt = 0;
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             saltBytes.empty() ? &kNoSalt : saltBytes.data(), static_cast<int>(saltBytes.size()),
                             kIterations, EVP_sha1(), kKeySize, key) == 1;
}

// Runs the whole cipher in one direction; false leaves the reason in OpenSSL's error queue.
bool Run(bool encrypt, const std::string& password, const std::string& salt, std::span<const uint8_t> in,
         std::vector<uint8_t>& out) {
    Key k;
    unsigned char* key = k.bytes;
    if (!DeriveKey(password, salt, key)) return false;
    // The IV is the derivation restarted from its beginning: its first 16 bytes, i.e. the key's.
    const unsigned char* iv = key;
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
    // Padding adds at most one block: 20 bytes in give 32 out. The buffer starts at the upper
    // bound and is cut to the written length at the end.
    out.assign(in.size() + kIvSize, 0);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1) return false;
    // Writes after the n1 bytes already produced. When decrypting, this is the step that checks
    // the padding, so a failure can appear here after Update has succeeded.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) return false;
    out.resize(static_cast<size_t>(n1 + n2));
    return true;
}
}  // namespace

std::optional<std::vector<uint8_t>> EncryptionHelper::Encrypt(const std::string& dataToEncrypt,
                                                              const std::string& password, const std::string& salt) {
    // Errors left by earlier OpenSSL calls on this thread would otherwise show up in this call's
    // warning.
    ERR_clear_error();
    std::vector<uint8_t> out;
    if (!Run(true, password, salt, TextEncoding::Utf8ToUtf16LE(dataToEncrypt), out)) {
        Debug::LogWarning(OpenSslErrors("encrypt failed"));
        return std::nullopt;
    }
    return out;
}

std::string EncryptionHelper::Decrypt(std::span<const uint8_t> dataToDecrypt, const std::string& password,
                                      const std::string& salt) {
    ERR_clear_error();
    std::vector<uint8_t> out;
    if (!Run(false, password, salt, dataToDecrypt, out)) {
        Debug::LogWarning(OpenSslErrors("decrypt failed"));
        return {};
    }
    return TextEncoding::Utf16LEToUtf8(out);
}
}  // namespace MossgroveGames

/*
 * Turns text into password-encrypted bytes and back with AES-256-CBC. Encrypt and Decrypt both go
 * through Run, which derives the key, sets up the cipher and processes the whole input in one
 * call. Encrypt widens the text to UTF-16LE first and Decrypt narrows it afterwards, so Run
 * handles plain bytes. mbedtls codes travel up unchanged, and the two public methods turn them
 * into a logged warning and an empty result.
 */
#include "game/core/EncryptionHelper.h"

#include <mbedtls/cipher.h>
#include <mbedtls/error.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/platform_util.h>

#include "engine/core/Debug.h"
#include "game/core/TextEncoding.h"

// mbedtls: the same library in the desktop and the web build, so both write the same bytes.
namespace MossgroveGames {
namespace {
constexpr unsigned kIterations = 1000;
constexpr int kKeySize = 32;  // AES-256
constexpr int kIvSize = 16;

// Wipes the key on every way out of Run, including the early error returns.
struct Key {
    unsigned char bytes[kKeySize];
    ~Key() { mbedtls_platform_zeroize(bytes, sizeof bytes); }
};

// Init comes before any setup that can fail, so the free in the destructor is valid on each return
// path; Cipher follows the same pattern.
struct Md {
    mbedtls_md_context_t ctx;
    Md() { mbedtls_md_init(&ctx); }
    ~Md() { mbedtls_md_free(&ctx); }
};

struct Cipher {
    mbedtls_cipher_context_t ctx;
    Cipher() { mbedtls_cipher_init(&ctx); }
    ~Cipher() { mbedtls_cipher_free(&ctx); }
};

std::string ErrorText(const char* what, int code) {
    char buf[160];
    mbedtls_strerror(code, buf, sizeof buf);
    return std::string("EncryptionHelper: ") + what + "; " + buf;
}

int DeriveKey(const std::string& password, const std::string& salt, unsigned char* key) {
    std::vector<uint8_t> saltBytes = TextEncoding::Utf8ToUtf16LE(salt);
    static const unsigned char kNoSalt = 0;
    Md md;
    // The final 1 asks for HMAC buffers, which the PBKDF2 call needs.
    int rc = mbedtls_md_setup(&md.ctx, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1);
    if (rc != 0) return rc;
    return mbedtls_pkcs5_pbkdf2_hmac(&md.ctx, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                                     saltBytes.empty() ? &kNoSalt : saltBytes.data(), saltBytes.size(), kIterations,
                                     kKeySize, key);
}

// Runs the whole cipher in one direction; a non-zero mbedtls code when it fails.
int Run(bool encrypt, const std::string& password, const std::string& salt, std::span<const uint8_t> in,
        std::vector<uint8_t>& out) {
    Key k;
    unsigned char* key = k.bytes;
    if (int rc = DeriveKey(password, salt, key)) return rc;
    // The IV is the derivation restarted from its beginning: its first 16 bytes, i.e. the key's.
    const unsigned char* iv = key;
    Cipher c;
    if (int rc = mbedtls_cipher_setup(&c.ctx, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC))) return rc;
    if (int rc = mbedtls_cipher_setkey(&c.ctx, key, kKeySize * 8, encrypt ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT))
        return rc;
    if (int rc = mbedtls_cipher_set_padding_mode(&c.ctx, MBEDTLS_PADDING_PKCS7)) return rc;
    // Padding adds 1 to 16 bytes: 8 ASCII letters are 16 bytes in UTF-16 and encrypt to 32,
    // filling this buffer exactly. The resize below trims it to what was written.
    out.assign(in.size() + kIvSize, 0);
    size_t n = 0;
    if (int rc = mbedtls_cipher_crypt(&c.ctx, iv, kIvSize, in.data(), in.size(), out.data(), &n)) return rc;
    out.resize(n);
    return 0;
}
}  // namespace

std::optional<std::vector<uint8_t>> EncryptionHelper::Encrypt(const std::string& dataToEncrypt,
                                                              const std::string& password, const std::string& salt) {
    std::vector<uint8_t> out;
    // The converted text is a temporary that Run sees through a span; it lives until Run returns.
    if (int rc = Run(true, password, salt, TextEncoding::Utf8ToUtf16LE(dataToEncrypt), out)) {
        Debug::LogWarning(ErrorText("encrypt failed", rc));
        return std::nullopt;
    }
    return out;
}

std::string EncryptionHelper::Decrypt(std::span<const uint8_t> dataToDecrypt, const std::string& password,
                                      const std::string& salt) {
    std::vector<uint8_t> out;
    if (int rc = Run(false, password, salt, dataToDecrypt, out)) {
        Debug::LogWarning(ErrorText("decrypt failed", rc));
        return {};
    }
    return TextEncoding::Utf16LEToUtf8(out);
}
}  // namespace MossgroveGames

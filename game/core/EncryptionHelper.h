#pragma once
// Password cipher for protected files: PBKDF2-HMAC-SHA1 (1000 rounds) over the UTF-8 password and
// the UTF-16LE salt gives a 32-byte AES-256 key; the IV is the first 16 bytes of the same stream
// (so equal to the start of the key); CBC with PKCS#7 over the UTF-16LE text. Only the cipher
// bytes are produced: no header, salt or IV. The empty salt is accepted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace MossgroveGames {
class EncryptionHelper {
public:
    // Nothing (and a warning with the cipher library's error text) when the cipher fails.
    static std::optional<std::vector<uint8_t>> Encrypt(const std::string& dataToEncrypt, const std::string& password,
                                                       const std::string& salt);
    // The empty text (and a warning) for a wrong password, damaged bytes or bad padding.
    static std::string Decrypt(std::span<const uint8_t> dataToDecrypt, const std::string& password,
                               const std::string& salt);
};
}  // namespace MossgroveGames

// libFuzzer target for the password cipher on arbitrary bytes: the first byte gives the length of
// the password that follows (0..31), the rest is what a damaged or forged file would hand the
// decryptor. Decrypt must give valid UTF-8 (empty when the bytes do not decrypt), and what it does
// give must encrypt and decrypt back to itself. The same bytes also go the way a protected store
// reads them: as Base64 text to decode, decrypt and read as a record. Nothing may crash, leak or
// trip a sanitizer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/Debug.h"
#include "game/core/EncryptionHelper.h"
#include "game/core/FileUtilities.h"
#include "game/core/TextEncoding.h"
#include "game/core/UserDataJson.h"

using MossgroveGames::EncryptionHelper;
using MossgroveGames::FileUtilities;

namespace {
[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "decrypt fault: %s\n", what.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t passwordLength = data[0] % 32;
    if (1 + passwordLength > size) return 0;
    std::string password(reinterpret_cast<const char*>(data + 1), passwordLength);
    std::span<const uint8_t> bytes(data + 1 + passwordLength, size - 1 - passwordLength);

    std::string plain = EncryptionHelper::Decrypt(bytes, password, "");
    if (TextEncoding::ToValidUtf8(plain) != plain) Fault("Decrypt gave text that is not UTF-8");
    if (!plain.empty()) {
        auto again = EncryptionHelper::Encrypt(plain, password, "");
        if (!again) Fault("decrypted text does not encrypt");
        if (EncryptionHelper::Decrypt(*again, password, "") != plain) Fault("decrypted text does not round-trip");
    }

    // As a protected store's file: Base64 text of the cipher bytes, then a record.
    if (!password.empty()) {
        try {
            auto record = FileUtilities::DeserializeObjectFromFile<UserData>(bytes, password);
            if (record) FileUtilities::SerializeObjectToText(*record);
        } catch (const std::exception&) {
            // text that is not a record is an ordinary outcome
        }
    }
    return 0;
}

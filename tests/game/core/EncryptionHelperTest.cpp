/*
 * Checks the save cipher and the text conversions it rests on, at their edges. A text becomes
 * UTF-16LE, is encrypted under a password and a salt and is carried as Base64; the tests follow
 * that path both ways, first against fixed bytes and then as round trips. Failure takes two forms:
 * decryption gives an empty text and logs one warning, while Base64 decoding gives no value at
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "game/core/EncryptionHelper.h"
#include "game/core/TextEncoding.h"

using MossgroveGames::EncryptionHelper;

// Expected bytes come from Python's hashlib.pbkdf2_hmac and the openssl command-line cipher, not
// from this code: they pin the key derivation, the UTF-8 password, the UTF-16LE salt and text, and
// the IV being the first 16 bytes of the key.
TEST(EncryptionHelper, MatchesIndependentlyComputedCipherBytes) {
    struct Case {
        const char* text;
        const char* password;
        const char* salt;
        const char* base64;
    } cases[] = {
        {"Xin chào 🌍", "pässword", "", "jPiR2d1e5A1gi9kG1ikmNDUOqA2vH9AUI/4BTVMgl34="},
        {"{\"a\":1}", "secret", "salt€", "RU0z1Q6LXDanZOCDcNCaGm=="},
        // Several blocks, a full padding block, the empty text: as the OpenSSL build wrote them.
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz0123456789abcdef", "k", "s",
         "chVQzj8oWsX9eEzWtEN5tKDv5bOJGEwPIdU+u4HQOh0mk3PBKCwPwJBQaT1wMBMMm2lt+nR0xKq1xO36P9VjJNZYRNOoRLRIBXXI890lco4Ko"
         "efsSGY0HffKsl+ClZD4jKXaCIJey3s/7XWRYFb8sQ=="},
        {"", "empty text", "", "qafPp97W5Q7K+ngy/qxH8w=="},
    };
    for (auto& c : cases) {
        auto bytes = EncryptionHelper::Encrypt(c.text, c.password, c.salt);
        ASSERT_TRUE(bytes) << c.text;
        EXPECT_EQ(TextEncoding::ToBase64(*bytes), c.base64) << c.text;
        // Decrypting starts from the literal, not from the bytes just made, so a mistake made
        // alike in both directions cannot pass.
        EXPECT_EQ(EncryptionHelper::Decrypt(*TextEncoding::FromBase64(c.base64), c.password, c.salt), c.text);
    }
}

TEST(EncryptionHelper, RoundTripsAnyTextWithTheSamePasswordAndSalt) {
    Debug::SetConsoleEnabled(false);
    const std::string texts[] = {"", "a", "exactly 8 chars", std::string(1000, 'x'), "Đường 𝄞 emoji 😀 and \0 nul"};
    const std::pair<std::string, std::string> keys[] = {{"", ""}, {"pw", ""}, {"pw", "some salt"}, {"ünï", "ç"}};
    for (auto& t : texts)
        for (auto& [pw, salt] : keys) {
            auto bytes = EncryptionHelper::Encrypt(t, pw, salt);
            ASSERT_TRUE(bytes);
            // Padding always adds at least one byte: 1000 letters are 2000 UTF-16 bytes, exactly
            // 125 blocks, and come out as 2016, while the empty text gives 16.
            EXPECT_EQ(bytes->size() % 16, 0u);
            EXPECT_GE(bytes->size(), 16u);
            EXPECT_EQ(EncryptionHelper::Decrypt(*bytes, pw, salt), t) << "pw=" << pw << " salt=" << salt;
        }
}

TEST(EncryptionHelper, WrongPasswordSaltOrDamagedBytesGiveEmptyTextAndAWarning) {
    Debug::SetConsoleEnabled(false);
    auto bytes = *EncryptionHelper::Encrypt("the player's data", "right", "");
    // The 17 characters are 34 UTF-16 bytes, padded to 48. Cutting one leaves 47, not a whole
    // number of blocks; the flipped copy keeps its length and has to fail on its content.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> flipped = bytes;
    flipped.back() ^= 0x5a;
    struct Case {
        std::vector<uint8_t> data;
        const char* password;
        const char* salt;
    } cases[] = {
        {bytes, "wrong", ""}, {bytes, "right", "x"}, {truncated, "right", ""}, {flipped, "right", ""}, {{}, "right", ""},
    };
    for (auto& c : cases) {
        // A fresh capture makes the count of one hold per case. The warning is what tells failure
        // from success, since an encrypted empty text also decrypts to "".
        LogCapture log;
        EXPECT_EQ(EncryptionHelper::Decrypt(c.data, c.password, c.salt), "");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("decrypt failed"), std::string::npos);
    }
}

TEST(TextEncoding, Base64AndUtf16ConversionsRejectOrReplaceBrokenInput) {
    EXPECT_EQ(TextEncoding::ToBase64(std::vector<uint8_t>{'a', 'b'}), "YWI=");
    EXPECT_EQ(TextEncoding::FromBase64("YWI="), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(TextEncoding::FromBase64(""), std::vector<uint8_t>{});
    for (const char* bad : {"YWI", "Y=I=", "YW I", "====", "YWI=YWI="}) EXPECT_FALSE(TextEncoding::FromBase64(bad)) << bad;
    EXPECT_EQ(TextEncoding::Utf8ToUtf16LE("é𝄞"), (std::vector<uint8_t>{0xE9, 0x00, 0x34, 0xD8, 0x1E, 0xDD}));
    EXPECT_EQ(TextEncoding::Utf16LEToUtf8(std::vector<uint8_t>{0xE9, 0x00, 0x34, 0xD8, 0x1E, 0xDD}), "é𝄞");
    // A high surrogate without its partner and a lone last byte each become one U+FFFD. The
    // literal is split because A is a hex digit and would be read as part of \xBD.
    EXPECT_EQ(TextEncoding::Utf16LEToUtf8(std::vector<uint8_t>{0x34, 0xD8, 0x41, 0x00, 0x42}), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
    const std::string broken = "a\xC3(\xED\xA0\x80\xF0\x9F\x98";
    // The lone C3 becomes one U+FFFD and the bracket after it survives. The encoded surrogate and
    // the cut-off emoji give one for each of their three bytes, hence six at the end.
    EXPECT_EQ(TextEncoding::DecodeUtf8(std::vector<uint8_t>(broken.begin(), broken.end())),
              "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    const std::string bom = "\xEF\xBB\xBF{}";
    EXPECT_EQ(TextEncoding::DecodeUtf8(std::vector<uint8_t>(bom.begin(), bom.end())), "{}");
}

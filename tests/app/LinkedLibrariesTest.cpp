#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Every library the loader maps when the program starts, direct or pulled in by another one.
std::vector<std::string> LoadedAtStart(const std::string& exe) {
    std::vector<std::string> names;
    FILE* p = popen(("ldd '" + exe + "'").c_str(), "r");
    if (!p) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        size_t start = l.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        names.push_back(l.substr(start, l.find_first_of(" \t\n", start) - start));
    }
    pclose(p);
    return names;
}
}  // namespace

// libcurl and the libraries only it needs (TLS, Kerberos, LDAP, SSH...) cost start-up time and
// nothing before the first HTTP request uses them: they are loaded on that request.
TEST(LinkedLibraries, NothingOfLibcurlLoadsAtStart) {
    std::vector<std::string> loaded = LoadedAtStart(FLAGTRAIL_EXE);
    bool sdl = false;
    for (const std::string& name : loaded) sdl = sdl || name.rfind("libSDL2-2.0.so", 0) == 0;
    ASSERT_TRUE(sdl) << "ldd did not list the program's libraries";
    for (const char* curlOnly : {"libcurl", "libnghttp2", "librtmp", "libssh2", "libpsl", "libldap", "libgssapi_krb5"}) {
        for (const std::string& name : loaded) EXPECT_NE(name.rfind(curlOnly, 0), 0u) << name;
    }
}

// Text, pictures, logging, the save cipher and the database are needed once the scene is built,
// not before the window is: they are opened then (SDL_ttf, SDL_image) or built in (the others), so
// each library fewer in the program's scope also shortens the GL driver's load.
TEST(LinkedLibraries, TextPicturesLoggingAndStorageAreNotLinkedLibraries) {
    std::vector<std::string> loaded = LoadedAtStart(FLAGTRAIL_EXE);
    ASSERT_FALSE(loaded.empty()) << "ldd did not list the program's libraries";
    for (const char* lib : {"libSDL2_ttf", "libfreetype", "libharfbuzz", "libSDL2_image", "libtiff", "libwebp", "libjpeg",
                            "libspdlog", "libfmt", "libmbedcrypto", "libsqlite3"}) {
        for (const std::string& name : loaded) EXPECT_NE(name.rfind(lib, 0), 0u) << name;
    }
}

/*
 * Holds the run's single record and moves it between memory, a local JSON file and the database.
 * Awake loads it, falling back to a new record when the file is missing, damaged or without an id.
 * Both saves first make the given record the current one and then write from userData, not from
 * the argument, which SaveServer may free on the way. The server save sends nothing until the
 * tracker has set databaseRef.
 */
#include "game/analytics/fathomline/FathomlineSaveLoadData.h"

#include <cstdio>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/services/Services.h"
#include "game/analytics/fathomline/Fathomline.h"
#include "game/core/DateTime.h"
#include "game/core/FileUtilities.h"
#include "game/core/JsonText.h"

namespace FathomlineSDK {
namespace {
using MossgroveGames::FileUtilities;

std::string Underscored(std::string s) {
    for (char& c : s)
        if (c == '.') c = '_';
    return s;
}

const char* StatusName(TaskStatus s) {
    switch (s) {
        case TaskStatus::Pending: return "WaitingForActivation";
        case TaskStatus::Completed: return "RanToCompletion";
        case TaskStatus::Faulted: return "Faulted";
        case TaskStatus::Cancelled: return "Canceled";
    }
    return "Faulted";
}
}  // namespace

// With no tracker registered yet the load goes ahead, so the two Awake calls on one object may
// come in either order.
void FathomlineSaveLoadData::Awake() {
    // Only the live tracker's object loads: a second copy is on its way out.
    if (Fathomline::Instance && Fathomline::Instance->gameObject != gameObject) return;
    LoadUserData();
}

void FathomlineSaveLoadData::Start() { version = VersionText(); }

std::string FathomlineSaveLoadData::VersionText() {
    std::string v = Application::version();
    return v.empty() ? "1_0" : Underscored(v);
}

std::string FathomlineSaveLoadData::LocalDateText() {
    DateTime now = DateTime::Now();
    char buf[16];
    // Year 2031, month 4, day 9 gives "310409".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", now.Year() % 100, now.Month(), now.Day());
    return buf;
}

double FathomlineSaveLoadData::UtcDays() {
    return static_cast<double>(DateTime::UtcNow().Ticks()) / static_cast<double>(DateTime::TICKS_PER_DAY);
}

double FathomlineSaveLoadData::LocalDays() {
    return static_cast<double>(DateTime::Now().Ticks()) / static_cast<double>(DateTime::TICKS_PER_DAY);
}

FathomlineUser* FathomlineSaveLoadData::LoadUserData() {
    std::optional<FathomlineUser> loaded;
    if (FileUtilities::IsFileExist(FathomlineConstants::FILE_NAME)) {
        auto bytes = FileUtilities::LoadFile(FathomlineConstants::FILE_NAME);
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        try {
            auto j = nlohmann::ordered_json::parse(text);
            // A file holding just null parses without error but is no record.
            if (!j.is_null()) loaded = j.get<FathomlineUser>();
        } catch (const std::exception& e) {
            Debug::LogError(e.what());  // a damaged file counts as no record
        }
    }
    if (loaded && loaded->id && !loaded->id->empty()) {
        userData = std::make_unique<FathomlineUser>(std::move(*loaded));
    } else {
        CreateNewUserData();
    }
    return userData.get();
}

void FathomlineSaveLoadData::CreateNewUserData() {
    auto u = std::make_unique<FathomlineUser>();
    u->id = GetRandomUserKey();
    u->startPlayDay = UtcDays();
    u->originalAppVersion = Application::version();
    u->appVersion = Application::version();
    // Installed before saving, so SaveLocal finds it current and makes no copy; pointers to the
    // previous record dangle from here.
    userData = std::move(u);
    SaveLocal(*userData);
}

std::string FathomlineSaveLoadData::GetRandomUserKey() {
    std::string alphabet = FathomlineConstants::ALPHABET;
    // Version 1.2.3 with the language text English gives a key like 310409_1_2_3_English_ plus
    // four random characters, and _user when Google Play did the install.
    std::string key = LocalDateText() + "_" + Underscored(Application::version()) + "_" + Application::systemLanguage() + "_";
    for (int i = 0; i < 4; ++i) key += alphabet[static_cast<size_t>(Random::Range(0, static_cast<int>(alphabet.size())))];
    if (Application::installerName() == "com.android.vending") key += "_user";
    return key;
}

void FathomlineSaveLoadData::MakeCurrent(const FathomlineUser& user) {
    // The record itself needs no copy. Another one is copied into the existing object, so pointers
    // to that object stay valid.
    if (userData.get() == &user) return;
    if (!userData) userData = std::make_unique<FathomlineUser>(user);
    else *userData = user;
}

void FathomlineSaveLoadData::SaveLocal(const FathomlineUser& user) {
    MakeCurrent(user);
    std::string text = JsonText::Dump(nlohmann::ordered_json(*userData));
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    FileUtilities::SaveFile(bytes, FathomlineConstants::FILE_NAME);  // a failed write is logged there
}

void FathomlineSaveLoadData::SaveServer(const FathomlineUser& user) {
    MakeCurrent(user);
    // If user is the record itself, this frees it; the code below must read userData only.
    if (!userData->id || userData->id->empty()) CreateNewUserData();
    std::string text = JsonText::Dump(nlohmann::ordered_json(*userData));
    if (!databaseRef) return;
    databaseRef->Child("userdata").Child(version).Child(*userData->id).SetRawJsonValueAsync(text).ContinueWithOnMainThread(
        [](const Task<void>& t) {
            // A failure is logged and not retried here; the next periodic save sends the whole
            // record again.
            if (t.IsCompletedSuccessfully()) return;
            Debug::LogError(std::string("save to server failed with status ") + StatusName(t.status()) +
                            ", exception = " + t.Exception());
        });
}

}  // namespace FathomlineSDK

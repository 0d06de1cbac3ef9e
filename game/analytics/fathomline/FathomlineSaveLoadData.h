#pragma once
// Loading, creating and saving the tracker's record: the local file "fl_user_data" (plain JSON,
// replaced atomically through the save store) and the database node userdata/<version>/<id>.
// One record lives in `userData` for the whole run; every operation works on it in place.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/RealtimeDatabase.h"
#include "game/analytics/fathomline/FathomlineUser.h"

namespace FathomlineSDK {

class FathomlineSaveLoadData : public ComponentT<FathomlineSaveLoadData> {
public:
    static inline std::unique_ptr<FathomlineUser> userData;
    static inline std::optional<DatabaseReference> databaseRef;  // set once tracking starts
    static inline std::string version = "1_0";  // the app's version with "_" for ".", in the server path

    // The record from the file, else a new one (saved at once); becomes userData.
    static FathomlineUser* LoadUserData();
    static void CreateNewUserData();
    // Each makes `user` the current record first.
    static void SaveLocal(const FathomlineUser& user);
    static void SaveServer(const FathomlineUser& user);
    static std::string GetRandomUserKey();
    static std::string VersionText();  // Application::version() with "_" for "."; "1_0" without one

    static std::string LocalDateText();  // today on the local clock, "yyMMdd"
    static double UtcDays();             // days since 0001-01-01 on the UTC clock, fractional
    static double LocalDays();           // the same on the local clock

protected:
    void Awake() override;
    void Start() override;

private:
    static void MakeCurrent(const FathomlineUser& user);
};

}  // namespace FathomlineSDK

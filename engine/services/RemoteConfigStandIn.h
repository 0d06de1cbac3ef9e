#pragma once
// The remote configuration stand-in. The "server" is a JSON object of key -> value: from the URL
// in the settings (remoteConfig.url; http, https or file, fetched through libcurl with
// remoteConfig.timeout), else from remote_config.json in the data folder, else an empty object
// (the fetch succeeds and nothing is set). Fetches run on a worker thread of their own; while the
// network is not reachable they fault, as a real fetch would.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/RemoteConfig.h"
#include "engine/services/SdkThread.h"

class ServiceContext;

class RemoteConfigStandIn : public IRemoteConfigService {
public:
    static constexpr const char* FILE_NAME = "remote_config.json";

    // `dataFolder` holds remote_config.json; empty: Application::persistentDataPath() now.
    explicit RemoteConfigStandIn(ServiceContext& context, std::string dataFolder = {});
    ~RemoteConfigStandIn() override;  // a fetch in flight is cancelled; its task reads cancelled

    Task<void> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults) override;
    Task<bool> FetchAndActivateAsync() override;
    ConfigValue GetValue(const std::string& key) const override;

    int fetchCount() const { return fetches.load(); }  // fetches finished, in any state

private:
    struct Fetched {
        bool ok = false;
        std::map<std::string, std::string> values;
        std::string error;
        bool cancelled = false;
    };
    Fetched Fetch();  // worker thread
    template <class T> void Track(TaskCompletionSource<T> source);

    ServiceContext& context;
    std::string dataFolder;
    mutable std::mutex lock;  // guards the two maps
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::atomic<bool> stopping{false};
    std::atomic<int> fetches{0};
    std::mutex pendingLock;
    std::vector<std::function<void()>> cancelPending;  // cancels each task not finished yet
    std::unique_ptr<SdkThread> worker;
};

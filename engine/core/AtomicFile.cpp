/*
 * Replaces a file by writing a temporary beside it, flushing that and renaming it over the target;
 * a failure on the way comes back as text. The temporary's name carries the writer's pid, which
 * RemoveStaleTemporaries reads back through WriterOf to tell leftovers from files still being
 * written. Both sides build on TempPrefix, so a change to the name format must be made in Write
 * and WriterOf together.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
std::atomic<unsigned> tempCounter{0};

std::string Errno(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

std::string TempPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + ".tmp"; }

// The writer's pid of a temporary named <prefix><pid>_<n>; 0 when the name is not one of ours.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t i = prefix.size(), digits = 0;
    long long pid = 0;
    // Ten digits at most, so pid cannot overflow; an eleventh would sit where the underscore is
    // expected and the name is refused below. With the prefix ".a.tmp", ".a.tmp412_7" gives 412.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10; ++i, ++digits) pid = pid * 10 + (name[i] - '0');
    if (digits == 0 || i >= name.size() || name[i] != '_' || i + 1 >= name.size()) return 0;
    for (size_t k = i + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return 0;
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 delivers nothing and only checks the pid; EPERM means the process exists but may not be
// signalled by us.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }
}  // namespace

int AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string prefix = TempPrefix(target);
    pid_t self = ::getpid();
    int removed = 0;
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder ends the loop instead of
    // throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        pid_t writer = WriterOf(name, prefix);
        if (writer == 0 || (writer != self && Running(writer))) continue;
        std::error_code rm;
        if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

std::string AtomicFile::Write(const std::string& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Same folder, because rename cannot cross file systems. The pid keeps processes apart, the
    // counter keeps writes within this one apart.
    std::string tmp = (dir / (TempPrefix(target) + std::to_string(getpid()) + "_" + std::to_string(tempCounter++))).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Errno("cannot create", tmp);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is built before close and unlink, which may overwrite errno.
            std::string err = Errno("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        // write may take fewer bytes than asked; the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a power loss could leave the new name on incomplete data.
    if (::fsync(fd) != 0) {
        std::string err = Errno("cannot flush", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        std::string err = Errno("cannot replace", path);
        ::unlink(tmp.c_str());
        return err;
    }
    // The rename itself must reach the disk too.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    // In the browser the data folder lives in memory over IndexedDB: each save is written through.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.flagtrailSyncData) Module.flagtrailSyncData();
    });
#endif
    return {};
}

std::string AtomicFile::Write(const std::string& path, const std::string& text) {
    return Write(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

/*
 * Replaces a file by writing a temporary beside it, flushing that, renaming it over the target and
 * syncing the folder, so readers find either the old content or the new. It also reads whole
 * files, renames damaged ones out of the way and clears leftover temporaries. The writer and the
 * cleanup share tempPrefix(), so their naming must stay in step. Reads, writes and renames report
 * failure by their result, with a message if the caller passed a string for it.
 */
#include "platform/files/atomic_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf::files {
namespace {

namespace fs = std::filesystem;

// Temporaries are hidden dot-files so a folder listing or a save-slot scan skips them.
constexpr std::string_view kTempMarker = ".tmp-";

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent path, and an empty string couldn't be opened as a folder.
    return parent.empty() ? std::string(".") : parent.string();
}

// Turns "dir/save.json" into "dir/.save.json.tmp-". Staying in the target's folder keeps the later
// rename within one directory.
std::string tempPrefix(const std::string& path) {
    fs::path p(path);
    std::string name = ".";
    name += p.filename().string();
    name += kTempMarker;
    return (p.parent_path() / name).string();
}

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// write() may accept only part of the data, so the loop drops what was taken and goes on. A call
// interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Without this a power cut after rename can still bring back the old directory entry.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = ::fsync(fd);
    ::close(fd);
    return rc == 0;
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    std::string temp = tempPrefix(path) + "XXXXXX";
    // mkostemp replaces the six X characters in place, so temp holds the real file name from here
    // on.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, fmt::format("could not create a temporary file beside {}: {}", path, errnoText(errno)));
        return false;
    }
    auto fail = [&](std::string_view what) {
        // Saved first, because close and unlink may overwrite errno.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        setError(error, fmt::format("could not {} {}: {}", what, path, errnoText(err)));
        return false;
    };
    // mkstemp makes the file private; keep whatever the target had, else the usual 0644.
    struct stat st {};
    // The mask drops the file type and keeps the permission bits. fchmod ignores the umask, so a
    // new file gets exactly 0644.
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) return fail("set the permissions for");
    if (!writeAll(fd, bytes)) return fail("write");
    // Must precede the rename, or a power cut could leave the target's name on incomplete data.
    if (::fdatasync(fd) != 0) return fail("flush");
    int rc = ::close(fd);
    // Keeps fail() from closing the descriptor twice, as its number may already belong to another
    // file.
    fd = -1;
    if (rc != 0) return fail("close");
    // Up to this call the target is untouched, so each earlier failure leaves the old content
    // whole.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("replace");
    if (!syncFolder(folderOf(path))) {
        // The new content is in place; only its survival across a power cut is in doubt.
        setError(error, fmt::format("could not sync the folder of {}: {}", path, errnoText(errno)));
        return false;
    }
    return true;
}

// An empty file gives an empty string, which differs from the nullopt of a failure.
std::optional<std::string> readFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, fmt::format("could not open {}: {}", path, errnoText(errno)));
        return std::nullopt;
    }
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            setError(error, fmt::format("could not read {}: {}", path, errnoText(err)));
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// Renames the file to path + ".bad-" + local time and returns the new name. If that name is taken,
// it tries "-2", "-3" and so on up to "-999".
std::optional<std::string> moveAside(const std::string& path, std::string* error) {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".bad-" + stamp;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string target = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        // The flag makes the existence check and the rename one step, so an earlier copy is never
        // overwritten.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without no-replace renames: link() refuses to overwrite as well.
            if (::link(path.c_str(), target.c_str()) == 0) {
                ::unlink(path.c_str());
                return target;
            }
            if (errno == EEXIST) continue;
        }
        setError(error, fmt::format("could not rename {}: {}", path, errnoText(errno)));
        return std::nullopt;
    }
    setError(error, fmt::format("could not rename {}: too many damaged copies already", path));
    return std::nullopt;
}

// Call this only when no write to the same path is under way, since a temporary in use matches the
// prefix too.
void removeStaleTemporaries(const std::string& path) {
    fs::path prefix(tempPrefix(path));
    std::string name = prefix.filename().string();
    std::error_code ec;
    // The error code replaces exceptions: a missing or unreadable folder just ends the loop.
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(name)) fs::remove(it->path(), ec);
    }
}

}  // namespace pf::files

#include "server/cloud/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "server/cloud/cloud_log.h"

namespace pitchflick::cloud {

namespace fs = std::filesystem;

namespace {

void tighten(const fs::path& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0 && errno != ENOENT)
        log::warn("cannot restrict a database file", {{"path", path.string()}, {"error", std::strerror(errno)}});
}

}  // namespace

void keepDatabasePrivate(const std::string& sqlitePath) {
    const fs::path file = fs::absolute(sqlitePath);
    const fs::path folder = file.parent_path();
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) {
        fs::create_directories(folder);
        tighten(folder, 0700);
    } else if (info.st_uid == ::geteuid() && !(info.st_mode & S_ISVTX) && folder != folder.root_path()) {
        if ((info.st_mode & 0777) != 0700) tighten(folder, 0700);
    } else if (info.st_mode & 077) {
        log::warn("the database folder is shared, so its mode is left as it is", {{"path", folder.string()}});
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot create the database " + file.string() + ": " + std::strerror(errno));
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) tighten(file.string() + suffix, 0600);
}

}  // namespace pitchflick::cloud

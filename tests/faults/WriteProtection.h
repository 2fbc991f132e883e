#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

// Keeps a file from being written, also for root, whom permissions do not stop: root gets the
// file system's immutable flag instead. Undone when it ends.
class WriteProtection {
public:
    explicit WriteProtection(std::string path) : path_(std::move(path))
    {
        protected_ = ::geteuid() == 0 ? SetImmutable(true) : ::chmod(path_.c_str(), 0444) == 0;
    }
    ~WriteProtection()
    {
        if (protected_ && !(::geteuid() == 0 ? SetImmutable(false) : ::chmod(path_.c_str(), 0644) == 0))
            ADD_FAILURE() << "could not lift the protection of " << path_;
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool Holds() const { return protected_; }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    std::string path_;
    bool protected_ = false;
};

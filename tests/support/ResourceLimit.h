// Lowers a resource limit of the test process for one scope, to make writes or
// opens fail the way a full disk or an exhausted process would.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport
{

class ResourceLimit
{
public:
    ResourceLimit(int resource, rlim_t soft)
        : resource_(resource)
    {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ok_ = setrlimit(resource_, &lowered) == 0;
        // Past the file-size limit a write fails with EFBIG instead of killing the process.
        if (resource_ == RLIMIT_FSIZE)
            previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~ResourceLimit() { restore(); }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

    bool ok() const { return ok_; }
    void restore()
    {
        if (restored_)
            return;
        restored_ = true;
        setrlimit(resource_, &saved_);
        if (resource_ == RLIMIT_FSIZE)
            std::signal(SIGXFSZ, previousHandler_);
    }

private:
    int resource_;
    rlimit saved_ {};
    bool ok_ = false;
    bool restored_ = false;
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace testsupport

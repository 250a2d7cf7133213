// Switches LC_NUMERIC to a locale with a decimal comma for one scope, so that a test can show that
// script numbers are read and written the same under it. Uses an installed German locale, or builds
// one once into the build folder with localedef when none is installed.
#pragma once

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace testsupport
{

class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
            if (tryLocale(name))
                return;
        const std::filesystem::path folder = binaryDir() / "test-locales";
        const std::filesystem::path built = folder / "de_DE.UTF-8";
        std::error_code error;
        if (!std::filesystem::exists(built / "LC_NUMERIC", error)) {
            // Built beside the final name and renamed, so tests running at the same time never see half
            // a locale.
            std::filesystem::create_directories(folder, error);
            const std::filesystem::path scratch = folder / ("building-" + std::to_string(getpid()));
            runCommand("localedef -i de_DE -f UTF-8 '" + scratch.string() + "' >/dev/null 2>&1");
            std::filesystem::rename(scratch, built, error);
            std::filesystem::remove_all(scratch, error);
        }
        locPath_ = std::make_unique<ScopedEnv>("LOCPATH", folder.c_str());
        tryLocale("de_DE.UTF-8");
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

private:
    bool tryLocale(const char* name)
    {
        if (!std::setlocale(LC_NUMERIC, name))
            return false;
        const std::lconv* conventions = std::localeconv();
        active_ = conventions && std::string(conventions->decimal_point) == ",";
        if (!active_)
            std::setlocale(LC_NUMERIC, saved_.c_str());
        return active_;
    }

    std::string saved_;
    std::unique_ptr<ScopedEnv> locPath_;
    bool active_ = false;
};

} // namespace testsupport

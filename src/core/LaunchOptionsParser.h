// Fills LaunchOptions from the command line, checking every value, and knows
// the help text. main runs it before start-up.
#pragma once

#include "core/LaunchOptions.h"

#include <string>

namespace core
{

class LaunchOptionsParser
{
public:
    enum class Outcome { Run, Help, Error };

    // Longest name accepted for --log-file.
    static constexpr size_t MAX_LOG_FILE_NAME = 100;
    // Longest id accepted for --challenge.
    static constexpr size_t MAX_CHALLENGE_ID = 100;

    // Reads argv[1] .. argv[argc - 1]; "--name value" and "--name=value" both work.
    Outcome parse(int argc, const char* const* argv);
    const LaunchOptions& options() const { return options_; }
    // Why parse gave Error.
    const std::string& error() const { return error_; }

    static std::string helpText();
    // A plain file name ending in ".txt", so a log can never replace or grow
    // another file of the Library directory or one outside it.
    static bool isValidLogFileName(const std::string& name);
    // Letters, digits, "-" and "_" only: the id names a file in the Library
    // directory ("challenge-close-times/<id>.txt"), so it can never climb out
    // of that folder or hide a second name.
    static bool isValidChallengeId(const std::string& id);
    // The smallest window the game's layouts fit in.
    static constexpr int MIN_SCREEN_WIDTH = 480;
    static constexpr int MIN_SCREEN_HEIGHT = 320;

    // Width "x" height, decimal numbers of at least MIN_SCREEN_WIDTH x
    // MIN_SCREEN_HEIGHT (1280x800).
    static bool isValidScreenSize(const std::string& text);

private:
    bool fail(std::string message);
    bool apply(const std::string& name, const std::string& value);

    LaunchOptions options_;
    std::string error_;
};

} // namespace core

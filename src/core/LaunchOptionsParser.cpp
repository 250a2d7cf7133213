/*
 * Turns the words of the command line into a checked set of launch options, or into one error
 * message. A single table names the options and says which take a value; parse looks each word up
 * there, finds its value and hands both to apply, which runs that option's check and stores the
 * value only if it passes. The first failure ends the parsing and leaves its text in error_. The
 * same table is laid out as the help text.
 */
#include "core/LaunchOptionsParser.h"

#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

namespace core
{

namespace
{

struct OptionInfo {
    const char* name;
    const char* argument; // null for a flag
    const char* help;
};

// Read by both findOption and helpText, and the help keeps this order. A new row needs a branch in
// apply as well: without one, apply falls through and returns true, so the option is accepted and
// does nothing.
const OptionInfo OPTIONS[] = {
    { "--challenge", "ID", "open this multiplayer challenge (with --headless: the computer plays it)" },
    { "--startlocal", "SCENARIO", "start a scenario folder under data/ at once, e.g. scenarios/<name>" },
    { "--forcebuilder", nullptr, "choose a force for multiplayer" },
    { "--info-update", nullptr, "send the content description to the server and exit" },
    { "--server-url", "URL", "address of the multiplayer server (https:// only)" },
    { "--server-ca", "FILE", "trust the certificate authorities in this PEM file instead of the system's" },
    { "--user-name", "NAME", "multiplayer user name" },
    { "--ai-sides", "LIST", "sides played by the computer, e.g. 0,1" },
    { "--screen-res", "WxH", "window size, e.g. 1280x800" },
    { "--fullscreen", nullptr, "run full screen" },
    { "--windowed", nullptr, "run in a window" },
    { "--game-log-url", "URL", "where finished game logs are sent (https:// only)" },
    { "--log-file", "NAME", "log file name in the Library directory (a plain name ending in .txt)" },
    { "--headless", nullptr, "run without a window" },
    { "--frames", "N", "stop after N frames" },
    { "--seed", "N", "seed the dice and the computer players with N (0 to 18446744073709551615)" },
    { "--help", nullptr, "show this help and exit" },
};

const OptionInfo* findOption(const std::string& name)
{
    for (const OptionInfo& option : OPTIONS)
        if (name == option.name)
            return &option;
    return nullptr;
}

bool hasControlCharacters(const std::string& text)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters, which would refuse UTF-8 names.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Digits only, no sign, within the int range.
bool parseCount(const std::string& text, int& out)
{
    // Ten characters hold INT_MAX, 2147483647, and keep value far below the limit of long long, so
    // the range can be tested once after the loop: 2147483648 gets through here and is refused
    // there. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10)
        return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        return false;
    // Written only on success, so the caller's variable keeps its old value after a refusal.
    out = static_cast<int>(value);
    return true;
}

// Digits only, no sign, within 64 bits.
bool parseSeed(const std::string& text, uint64_t& out)
{
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, because an unsigned overflow would wrap unnoticed. With value
        // 1844674407370955161, a next digit 5 gives the limit 1844674407370955161 and passes,
        // ending at 18446744073709551615; a digit 6 gives the limit 1844674407370955160 and is
        // refused.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool isHostNameLabelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Letters, digits and '-' in dot-separated labels of 1 to 63, none beginning or ending with '-'. A
// name made of digits and dots only must be a whole IPv4 address.
bool isUrlHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
        in_addr address {};
        return ::inet_pton(AF_INET, host.c_str(), &address) == 1;
    }
    for (const std::string& label : t2d::utils::split(host, '.')) {
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        if (!std::all_of(label.begin(), label.end(), isHostNameLabelCharacter))
            return false;
    }
    return true;
}

// "https://" host [":" port] [path]: the host a name, an IPv4 address or an IPv6 address in
// brackets, the port 1-65535. User-info, a query, a fragment, backslashes, blanks and control
// characters are refused: each has made a client and a checker read different hosts.
bool isHttpsUrl(const std::string& text)
{
    const std::string scheme = "https://";
    if (!t2d::utils::startsWith(text, scheme))
        return false;
    // With no slash after the scheme, find gives npos and min turns it into the end of the text,
    // so the path is empty. After the eight characters of the scheme, host:5000/api/ gives
    // pathStart 17 and the authority host:5000.
    const size_t pathStart = std::min(text.find('/', scheme.size()), text.size());
    const std::string authority = text.substr(scheme.size(), pathStart - scheme.size());
    std::string host;
    std::string port;
    // Kept apart from port so that a colon with nothing after it is refused instead of passing for
    // an address without a port.
    bool hasPort = false;
    // Brackets are handled first because an IPv6 address holds colons of its own, which the other
    // branch would take for the start of a port. From [::1]:5000 come inner ::1 and rest :5000.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        const std::string inner = authority.substr(1, close - 1);
        in6_addr address {};
        if (inner.empty() || ::inet_pton(AF_INET6, inner.c_str(), &address) != 1)
            return false;
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
        hasPort = !rest.empty();
        port = hasPort ? rest.substr(1) : std::string();
    } else {
        // The first colon ends the host, so user:name@host leaves name@host as the port, which the
        // check below refuses; without a colon, the @ fails the host check.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        hasPort = colon != std::string::npos;
        port = hasPort ? authority.substr(colon + 1) : std::string();
        if (!isUrlHostName(host))
            return false;
    }
    if (hasPort) {
        if (port.empty() || port.size() > 5
            || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // At most five digits reach stoi, so it cannot throw; 99999 is the largest value left for
        // the range test.
        const int number = std::stoi(port);
        if (number < 1 || number > 65535)
            return false;
    }
    // The path: the characters an address may hold unescaped, and escapes; no '?', '#' or '\'.
    static const std::string kPathCharacters = "-._~!$&'()*+,;=:@/%";
    for (size_t i = pathStart; i < text.size(); ++i) {
        const char c = text[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain && kPathCharacters.find(c) == std::string::npos)
            return false;
    }
    return true;
}

bool isReadableFile(const std::string& path)
{
    // The overload with an error code reports a missing path as false instead of throwing. A
    // directory is refused even when it is readable.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

bool isSideList(const std::string& text)
{
    int side;
    for (const std::string& piece : t2d::utils::split(text, ','))
        if (!parseCount(piece, side))
            return false;
    return true;
}

// A folder under data/: relative, and never climbing out of it.
bool isScenarioFolder(const std::string& text)
{
    if (text.empty() || text[0] == '/' || hasControlCharacters(text))
        return false;
    // Whole parts are compared, so a folder named a..b is accepted while a/../b is refused.
    for (const std::string& part : t2d::utils::split(text, '/'))
        if (part == "..")
            return false;
    return true;
}

} // namespace

bool LaunchOptionsParser::isValidScreenSize(const std::string& text)
{
    std::vector<std::string> parts = t2d::utils::split(text, 'x');
    int width, height;
    return parts.size() == 2 && parseCount(parts[0], width) && parseCount(parts[1], height)
        && width >= MIN_SCREEN_WIDTH && height >= MIN_SCREEN_HEIGHT;
}

LaunchOptionsParser::Outcome LaunchOptionsParser::parse(int argc, const char* const* argv)
{
    // Starting afresh lets the parser be used again without values from an earlier call. After
    // Error or Help, the options met before that point stay set.
    options_ = LaunchOptions();
    error_.clear();
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
        words.emplace_back(argv[i] ? argv[i] : "");
    options_.commandLine_ = t2d::utils::join(words, " ");

    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!t2d::utils::startsWith(word, "--")) {
            fail("unexpected argument '" + word + "'");
            return Outcome::Error;
        }
        size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        const OptionInfo* option = findOption(name);
        if (!option) {
            fail("unknown option '" + name + "'");
            return Outcome::Error;
        }
        std::string value;
        if (!option->argument) {
            if (equals != std::string::npos) {
                fail(name + " takes no value");
                return Outcome::Error;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size() && !t2d::utils::startsWith(words[i + 1], "--")) {
            // The value is the next word, and ++i keeps the loop from reading it as an option. A
            // word beginning with -- is left alone, so --seed --headless reports a missing value
            // rather than taking --headless as the seed.
            value = words[++i];
        } else {
            fail(name + " needs a value (" + option->argument + ")");
            return Outcome::Error;
        }
        // Help ends parsing at once: a faulty word before it still gives Error, one after it is
        // not looked at.
        if (name == "--help")
            return Outcome::Help;
        if (!apply(name, value))
            return Outcome::Error;
    }
    return Outcome::Run;
}

// Expects a name from the table. A repeated option overwrites the earlier one, so of --fullscreen
// and --windowed the last given counts.
bool LaunchOptionsParser::apply(const std::string& name, const std::string& value)
{
    LaunchOptions& o = options_;
    if (name == "--forcebuilder")
        o.forceBuilder_ = true;
    else if (name == "--info-update")
        o.infoUpdate_ = true;
    else if (name == "--fullscreen")
        o.fullScreen_ = 1;
    else if (name == "--windowed")
        o.fullScreen_ = 2;
    else if (name == "--headless")
        o.headless_ = true;
    else if (name == "--challenge") {
        if (!isValidChallengeId(value))
            return fail("--challenge expects a plain id (letters, digits, '-' and '_'; at most "
                + std::to_string(MAX_CHALLENGE_ID) + " characters), got '" + value + "'");
        o.challenge_ = value;
    } else if (name == "--user-name") {
        if (value.empty() || hasControlCharacters(value))
            return fail(name + " needs a non-empty value without control characters");
        o.userName_ = value;
    } else if (name == "--startlocal") {
        if (!isScenarioFolder(value))
            return fail(
                "--startlocal expects a folder under data/ such as scenarios/<name>, got '" + value + "'");
        o.startLocal_ = value;
    } else if (name == "--server-url" || name == "--game-log-url") {
        if (!isHttpsUrl(value))
            return fail(name + " expects an https:// address, got '" + value + "'");
        (name == "--server-url" ? o.serverUrl_ : o.gameLogUploadUrl_) = value;
    } else if (name == "--server-ca") {
        if (value.empty() || hasControlCharacters(value) || !isReadableFile(value))
            return fail("--server-ca expects a readable PEM file, got '" + value + "'");
        o.serverCa_ = value;
    } else if (name == "--ai-sides") {
        if (!isSideList(value))
            return fail("--ai-sides expects side numbers separated by commas, e.g. 0,1, got '" + value + "'");
        o.aiSides_ = value;
    } else if (name == "--screen-res") {
        if (!isValidScreenSize(value))
            return fail("--screen-res expects width x height of at least " + std::to_string(MIN_SCREEN_WIDTH)
                + "x" + std::to_string(MIN_SCREEN_HEIGHT) + ", e.g. 1280x800, got '" + value + "'");
        o.screenRes_ = value;
    } else if (name == "--log-file") {
        if (!isValidLogFileName(value))
            return fail("--log-file expects a plain file name ending in .txt (letters, digits, '.', '-', "
                        "'_'; at most "
                + std::to_string(MAX_LOG_FILE_NAME) + " characters), got '" + value + "'");
        o.logFileName_ = value;
    } else if (name == "--frames") {
        int frames = 0;
        if (!parseCount(value, frames) || frames <= 0)
            return fail("--frames expects a positive whole number, got '" + value + "'");
        o.frames_ = frames;
    } else if (name == "--seed") {
        // Can write straight into the options since parseSeed leaves them alone on failure. Zero
        // is a valid seed, hence hasSeed_ to tell it from none given.
        if (!parseSeed(value, o.seed_))
            return fail("--seed expects a whole number from 0 to 18446744073709551615, got '" + value + "'");
        o.hasSeed_ = true;
    }
    return true;
}

// Returns false in every case so that apply can record the message and give up in one statement.
bool LaunchOptionsParser::fail(std::string message)
{
    error_ = std::move(message);
    return false;
}

std::string LaunchOptionsParser::helpText()
{
    std::vector<std::pair<std::string, std::string>> rows;
    size_t width = 0;
    // The column width is known only after all rows are gathered. The longest left part,
    // --startlocal SCENARIO, has 21 characters, so --help with 6 is followed by 21 - 6 + 2 = 17
    // spaces.
    for (const OptionInfo& option : OPTIONS) {
        std::string left
            = std::string(option.name) + (option.argument ? std::string(" ") + option.argument : "");
        width = std::max(width, left.size());
        rows.emplace_back(left, option.help);
    }
    std::string text = "Usage: tessel [options]\n\nOptions:\n";
    for (const auto& [left, help] : rows)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    return text;
}

bool LaunchOptionsParser::isValidChallengeId(const std::string& id)
{
    if (id.empty() || id.size() > MAX_CHALLENGE_ID)
        return false;
    for (char c : id) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

bool LaunchOptionsParser::isValidLogFileName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_LOG_FILE_NAME || name[0] == '.'
        || !t2d::utils::endsWith(name, ".txt") || name == ".txt")
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    // Two dots in a row are refused anywhere, as in a..txt, which passes the checks above.
    return name.find("..") == std::string::npos;
}

} // namespace core

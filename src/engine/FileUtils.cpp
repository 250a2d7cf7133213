/*
 * Finds files by name, reads them whole and turns property-list XML into PlistValue trees.
 * fullPathForFilename is the gate for names: it checks their form, then findInSearchPaths tries
 * the search paths in order and the resource root last. getValueMapFromFile chains the steps: the
 * name becomes a path, getStringFromFile reads it through getDataFromFile, and parsePropertyList
 * hands the first element to PlistReader, which descends recursively. Failures come back as false
 * or an empty result, so callers have to test for them.
 */
#include "engine/FileUtils.h"

#include "t2d/utils/Base64.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

namespace engine
{

// ------------------------------------------------------------------ PlistValue

PlistValue PlistValue::boolean(bool value)
{
    // The tag and the one member that belongs to it are set together here and in the other
    // factories; the accessors look at the tag first, so a tag without its member would read as a
    // default.
    PlistValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

PlistValue PlistValue::integer(int64_t value)
{
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::real(double value)
{
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}

PlistValue PlistValue::string(std::string value)
{
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(value);
    return v;
}

PlistValue PlistValue::data(std::vector<uint8_t> value)
{
    PlistValue v;
    v.type_ = Type::Data;
    v.data_ = std::move(value);
    return v;
}

PlistValue PlistValue::array(Array value)
{
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(value);
    return v;
}

PlistValue PlistValue::dict(Dict value)
{
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(value);
    return v;
}

bool PlistValue::asBool() const
{
    return type_ == Type::Boolean && boolean_;
}

int64_t PlistValue::asInt() const
{
    if (type_ == Type::Integer)
        return integer_;
    // The bounds lie just inside the int64_t range of about ±9.22e18, because casting a double
    // beyond that range is undefined. NaN fails both comparisons and ends at 0 as well; -2.7
    // becomes -2.
    if (type_ == Type::Real && real_ > -9.2e18 && real_ < 9.2e18)
        return static_cast<int64_t>(real_);
    return 0;
}

double PlistValue::asDouble() const
{
    if (type_ == Type::Real)
        return real_;
    if (type_ == Type::Integer)
        return static_cast<double>(integer_);
    return 0;
}

const std::string& PlistValue::asString() const
{
    // The result is a reference, so the fallback has to outlive the call; one static empty string
    // serves every mismatch. asData, asArray and asDict do the same.
    static const std::string empty;
    return type_ == Type::String ? string_ : empty;
}

const std::vector<uint8_t>& PlistValue::asData() const
{
    static const std::vector<uint8_t> empty;
    return type_ == Type::Data ? data_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const
{
    static const Array empty;
    return type_ == Type::Array ? array_ : empty;
}

const PlistValue::Dict& PlistValue::asDict() const
{
    static const Dict empty;
    return type_ == Type::Dict ? dict_ : empty;
}

const PlistValue* PlistValue::find(const std::string& key) const
{
    if (type_ != Type::Dict)
        return nullptr;
    // Looks up without inserting, unlike operator[]. The pointer leads into this value's own map,
    // so it is good only while this value lives and keeps that entry.
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------ property-list parsing

namespace
{

std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

} // namespace

bool FileUtils::isPlainRelativePath(const std::string& path)
{
    // A zero byte is refused because the system calls take c_str() and would stop there, opening a
    // shorter name than the one checked.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos
        || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Walks the parts between slashes. "ui/a.png" yields "ui" at 0 and "a.png" at 3, then start is
    // 9, past the size of 8, and the loop ends. The test is <= so that a trailing slash, as in
    // "ui/", still yields its empty last part and is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

namespace
{

class PlistReader
{
public:
    explicit PlistReader(const std::string& source)
        : source_(source)
    {
    }

    // Assigns out only after its element has been read in full, so a failure deep in the tree
    // leaves the caller's value as it was. The first failure logs and ends the whole read.
    bool read(const tinyxml2::XMLElement* element, PlistValue& out)
    {
        const std::string name = element->Name();
        if (name == "dict")
            return readDict(element, out);
        if (name == "array") {
            PlistValue::Array items;
            for (const auto* child = element->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                items.emplace_back();
                if (!read(child, items.back()))
                    return false;
            }
            out = PlistValue::array(std::move(items));
            return true;
        }
        if (name == "string" || name == "date") {
            const char* text = element->GetText();
            out = PlistValue::string(text ? text : "");
            return true;
        }
        if (name == "integer") {
            std::string text = trimmed(element->GetText());
            // from_chars takes no leading "+".
            const char* begin = text.c_str();
            if (!text.empty() && text[0] == '+')
                ++begin;
            int64_t value = 0;
            auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
            // from_chars stops at the first character it can't use and still reports success, so
            // the end is compared too: "12px" would otherwise read as 12. A value beyond int64_t
            // sets error.
            if (text.empty() || error != std::errc() || end != text.c_str() + text.size())
                return fail("bad integer '" + text + "'");
            out = PlistValue::integer(value);
            return true;
        }
        if (name == "real") {
            std::string text = trimmed(element->GetText());
            const char* begin = text.c_str();
            if (!text.empty() && text[0] == '+')
                ++begin;
            double value = 0;
            auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
            if (text.empty() || error != std::errc() || end != text.c_str() + text.size())
                return fail("bad real '" + text + "'");
            out = PlistValue::real(value);
            return true;
        }
        if (name == "true" || name == "false") {
            out = PlistValue::boolean(name == "true");
            return true;
        }
        if (name == "data") {
            std::vector<uint8_t> bytes;
            if (!t2d::utils::decodeBase64(element->GetText() ? element->GetText() : "", bytes))
                return fail("bad base64 data");
            out = PlistValue::data(std::move(bytes));
            return true;
        }
        return fail("unsupported element <" + name + ">");
    }

private:
    // Keys and values are siblings in the XML, so each round consumes two elements: the key, then
    // the value after it. A key without a value, or a value without a key, fails the whole dict.
    bool readDict(const tinyxml2::XMLElement* element, PlistValue& out)
    {
        PlistValue::Dict members;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) != "key")
                return fail(std::string("expected <key>, found <") + child->Name() + ">");
            const char* key = child->GetText();
            const auto* valueElement = child->NextSiblingElement();
            if (!valueElement)
                return fail(std::string("no value for key '") + (key ? key : "") + "'");
            PlistValue value;
            if (!read(valueElement, value))
                return false;
            // A repeated key overwrites the earlier value, so the last one wins; a key without
            // text is stored under the empty string.
            members[key ? key : ""] = std::move(value);
            // Steps onto the value, so that the loop's own NextSiblingElement moves to the next
            // key.
            child = valueElement;
        }
        out = PlistValue::dict(std::move(members));
        return true;
    }

    bool fail(const std::string& why)
    {
        logger_log(3, "FileUtils: can't read property list '%s': %s", source_.c_str(), why.c_str());
        return false;
    }

    const std::string& source_;
};

bool isRegularFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDirectoryPath(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

// ------------------------------------------------------------------ FileUtils

FileUtils::FileUtils(std::string resourceRoot)
    : resourceRoot_(withSlash(std::move(resourceRoot)))
{
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    searchPaths_.clear();
    for (const std::string& path : paths)
        addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path)
{
    // The slash at the end lets lookups join by plain concatenation: with the root "/game/", "img"
    // becomes "/game/img/". An empty path adds the root itself.
    searchPaths_.push_back(withSlash(isAbsolutePath(path) ? path : resourceRoot_ + path));
}

std::string FileUtils::findInSearchPaths(const std::string& filename) const
{
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + filename;
        // The first hit wins, so an earlier search path hides a file of the same name in later
        // ones and in the root. A directory of that name does not count.
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = resourceRoot_ + filename;
    return isRegularFile(candidate) ? candidate : std::string();
}

bool FileUtils::isBelowSearchPaths(const std::string& path) const
{
    const auto below = [&path](const std::string& dir) {
        // Each dir ends with a slash, so "/game/img/" doesn't match "/game/images/a.png". The rest
        // has to be plain as well, which turns away "/game/img/../a.png", and a folder does not
        // count as below itself.
        return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0
            && isPlainRelativePath(path.substr(dir.size()));
    };
    for (const std::string& dir : searchPaths_)
        if (below(dir))
            return true;
    return below(resourceRoot_);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return {};
    // Names come from mods and layouts that players download: they may name nothing
    // outside the folders searched.
    if (isAbsolutePath(filename)) {
        // Only the text of the path is judged; whether the file exists is left to the caller.
        if (isBelowSearchPaths(filename))
            return filename;
        logger_log(3, "FileUtils: refused '%s': it lies outside the search paths", filename.c_str());
        return {};
    }
    if (!isPlainRelativePath(filename)) {
        logger_log(3, "FileUtils: refused the name '%s': not a plain relative path", filename.c_str());
        return {};
    }
    std::string found = findInSearchPaths(filename);
    // Only a plain miss is silenced by popupNotify_; the refusals above are logged regardless.
    if (found.empty() && popupNotify_)
        logger_log(3, "FileUtils: can't find '%s' in the search paths", filename.c_str());
    return found;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename))
        return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const
{
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return isDirectoryPath(path);
    for (const std::string& dir : searchPaths_)
        if (isDirectoryPath(dir + path))
            return true;
    return isDirectoryPath(resourceRoot_ + path);
}

std::string FileUtils::getWritablePath()
{
    return t2d::utils::getLibraryDirectory();
}

bool FileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::createDirectory(const std::string& path)
{
    if (!isAbsolutePath(path)) {
        logger_log(3, "FileUtils: can't create directory '%s': not an absolute path", path.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories returns false when the directory already exists, so the outcome is judged
    // by looking at the path afterwards. The error_code overload reports file system failures
    // without throwing.
    if (isDirectoryPath(path))
        return true;
    logger_log(3, "FileUtils: can't create directory '%s': %s", path.c_str(), error.message().c_str());
    return false;
}

bool FileUtils::removeFile(const std::string& path)
{
    // The path is used as it stands, without search paths, so a relative one counts from the
    // working directory. A file that is already gone gives false too.
    return ::unlink(path.c_str()) == 0;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const
{
    // An absolute path is the caller's own, built from checked names.
    const std::string path = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    if (path.empty())
        return {};
    std::optional<std::vector<char>> data = t2d::utils::readBinaryFile(path);
    if (!data)
        return {};
    return std::vector<uint8_t>(data->begin(), data->end());
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::vector<uint8_t> bytes = getDataFromFile(filename);
    return std::string(bytes.begin(), bytes.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    // Resolved here first, so an absolute path outside the search paths is refused, unlike in
    // getDataFromFile, which reads it directly.
    std::string path = fullPathForFilename(filename);
    if (path.empty())
        return {};
    std::string xml = getStringFromFile(path);
    PlistValue root;
    if (!parsePropertyList(xml.data(), xml.size(), root, filename))
        return {};
    if (root.type() != PlistValue::Type::Dict) {
        logger_log(3, "FileUtils: property list '%s' does not hold a dict", filename.c_str());
        return {};
    }
    return root.asDict();
}

bool FileUtils::parsePropertyList(const char* xml, size_t size, PlistValue& out, const std::string& source)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml, size) != tinyxml2::XML_SUCCESS) {
        logger_log(3, "FileUtils: can't parse property list '%s': %s", source.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Only the first element inside plist is read; the ones after it are ignored.
    const tinyxml2::XMLElement* value = root ? root->FirstChildElement() : nullptr;
    if (!root || std::string(root->Name()) != "plist" || !value) {
        logger_log(3, "FileUtils: '%s' is not a property list", source.c_str());
        return false;
    }
    return PlistReader(source).read(value, out);
}

} // namespace engine

// The engine's file access: resource lookup through search paths under the
// resource root, the writable (Library) directory, whole-file reads and
// property-list files. Built once by the composition root and passed by reference.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine
{

// One value of a property list: dict, array, string, integer, real, boolean or data.
class PlistValue
{
public:
    enum class Type { None, Boolean, Integer, Real, String, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    PlistValue() = default;
    static PlistValue boolean(bool value);
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    static PlistValue string(std::string value);
    static PlistValue data(std::vector<uint8_t> value);
    static PlistValue array(Array value);
    static PlistValue dict(Dict value);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    // Each accessor answers for its own type and gives the empty value otherwise;
    // asDouble also reads integers, asInt also reads reals (truncated).
    bool asBool() const;
    int64_t asInt() const;
    double asDouble() const;
    const std::string& asString() const;
    const std::vector<uint8_t>& asData() const;
    const Array& asArray() const;
    const Dict& asDict() const;
    // The member of a dict, or null.
    const PlistValue* find(const std::string& key) const;

private:
    Type type_ = Type::None;
    bool boolean_ = false;
    int64_t integer_ = 0;
    double real_ = 0;
    std::string string_;
    std::vector<uint8_t> data_;
    Array array_;
    Dict dict_;
};

using ValueMap = PlistValue::Dict;

class FileUtils
{
public:
    // resourceRoot: the directory under which relative search paths and names
    // are looked up (the executable's directory in the game).
    explicit FileUtils(std::string resourceRoot);

    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Relative entries lie under the resource root; each entry ends with "/".
    // A name is looked up in each search path in order, then in the root itself.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    // Appended at the end.
    void addSearchPath(const std::string& path);

    // When on, a relative lookup that finds nothing logs a warning naming the file.
    void setPopupNotify(bool notify) { popupNotify_ = notify; }
    bool isPopupNotify() const { return popupNotify_; }

    // The full path of a plain relative name (isPlainRelativePath) found through the
    // search paths, empty when none holds it; an absolute path is returned as it is
    // only when it lies below a search path or the root. Other names are refused (logged).
    std::string fullPathForFilename(const std::string& filename) const;
    // Relative names through the search paths, absolute paths directly.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // The Library directory: $XDG_DATA_HOME/tessel/, else ~/.local/share/tessel/; ends with "/".
    static std::string getWritablePath();
    static bool isAbsolutePath(const std::string& path);
    // Creates an absolute directory with its missing parents.
    static bool createDirectory(const std::string& path);
    static bool removeFile(const std::string& path);

    // The whole file found for the name (an absolute path is read as it is); empty when
    // it cannot be read, is no regular file or is larger than t2d::utils::kMaxDataFileSize.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // The top-level dict of a property-list file; empty (and logged) when the
    // file is missing, malformed or not a dict.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // True for a relative path that stays below its folder: not empty, no leading "/",
    // no "." or ".." or empty parts, no backslash. Names read from data files must pass
    // it before they are joined to a folder.
    static bool isPlainRelativePath(const std::string& path);
    // Parses property-list XML; source names the input in messages.
    static bool parsePropertyList(const char* xml, size_t size, PlistValue& out, const std::string& source);

private:
    std::string findInSearchPaths(const std::string& filename) const;
    bool isBelowSearchPaths(const std::string& path) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    bool popupNotify_ = true;
};

} // namespace engine

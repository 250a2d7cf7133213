/*
 * Hashes data files with XXH64 into ordered lists of names and hashes, and turns such a list into
 * a binary blob and back. A full list comes from a recursive folder walk; a scenario list comes
 * from a scan that starts at the state file and follows the names found in it until no unscanned
 * blueprint is left. serialise and readBlob mirror each other and must change together. compare
 * sets a scenario list against a full list and rebuilds full paths from the order in which the
 * walk recorded them, so that order is part of the format.
 */
#include "net/ContentHash.h"

#include "t2d/utils/Compression.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>
#include <xxhash.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace net
{

namespace
{

// The content folders of "data/", in the order every device walks them.
constexpr const char* kContentHashFolders[]
    = { "data-packs", "armyspecs", "behaviours", "blueprints", "entitygroups", "formations", "scenarios",
          "scripts", "static-item-specs", "transporter-specs", "weapons" };

// The file's bytes; a missing or unreadable file is empty input.
std::string contentHashRead(const std::string& path)
{
    std::string bytes;
    // Any outcome but Read gives empty bytes, so such a file keeps its entry in the list, with the
    // hash of empty input, instead of dropping out.
    if (t2d::utils::readWholeFile(path, t2d::utils::kMaxDataFileSize, bytes) != t2d::utils::FileRead::Read)
        bytes.clear();
    return bytes;
}

// The seed 0 is part of the format: another seed would make the hashes differ from those in stored
// blobs.
uint64_t contentHashOf(std::string_view bytes)
{
    return XXH64(bytes.data(), bytes.size(), 0);
}

// The size test comes first because name.size() - suffix.size() would wrap for a name shorter than
// the suffix. For "unit.json" and ".json" the comparison starts at 9 - 5 = 4.
bool contentHashEndsWith(const std::string& name, std::string_view suffix)
{
    return name.size() >= suffix.size()
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Writes the low byte first whatever the machine's own byte order: 0x00012345 becomes 45 23 01 00.
// The caller must have sized out to at least at + 4.
void contentHashPutU32(std::vector<char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Reverses contentHashPutU32 by starting at the highest byte. The cast to unsigned char keeps a
// byte such as 0xFF from being sign-extended over the bits already gathered. Four bytes must be
// readable at data.
uint32_t contentHashGetU32(const char* data)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

// The eight-byte counterpart, for hashes as serialise lays them out, low byte first.
uint64_t contentHashGetU64(const char* data)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

// Gives the empty string when object is no JSON object, the key is absent or its value is no
// string. Callers pass that result on to checkName, which takes it as no file, so optional members
// need no test of their own.
std::string contentHashText(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString()
        ? std::string(member->value.GetString(), member->value.GetStringLength())
        : std::string();
}

// The files one scenario uses, found from its state file: the world, the script, the static
// items, and the blueprints with what they name (weapons, behaviours, morphs, children).
class ContentHashScenarioScan
{
public:
    explicit ContentHashScenarioScan(std::string root)
        : root_(std::move(root))
    {
    }

    // Collects paths first and hashes at the end. The state file is entered before it is parsed,
    // so a state file that is missing or malformed still gives a list of one entry.
    std::vector<ContentHash::Entry> run(const std::string& statePath)
    {
        paths_.insert(statePath);
        rapidjson::Document stateDoc;
        if (!readAndParse(statePath, stateDoc))
            return result();
        const rapidjson::Value& state = stateDoc;
        // "data/scenarios/x/state.json" gives "data/scenarios/x/"; the world and script names are
        // relative to this folder.
        const std::string folder = statePath.substr(0, statePath.rfind('/') + 1);

        const std::string world = contentHashText(state, "world");
        if (checkName(world, statePath)) {
            const std::string worldPath = folder + world;
            rapidjson::Document worldDoc;
            const rapidjson::Value& worldValue = worldDoc;
            // A world that does not parse only loses its static items; its own path is still added
            // below.
            if (readAndParse(worldPath, worldDoc) && worldValue.IsObject()) {
                const auto items = worldValue.FindMember("staticitems");
                if (items != worldValue.MemberEnd() && items->value.IsArray())
                    for (const rapidjson::Value& item : items->value.GetArray()) {
                        const std::string spec = contentHashText(item, "spec");
                        // Static item specs are hashed but not parsed, so names inside them are
                        // not followed.
                        if (checkName(spec, worldPath))
                            paths_.insert("data/static-item-specs/" + spec + ".json");
                    }
            }
            paths_.insert(worldPath);
        }
        const std::string script = contentHashText(state, "script");
        if (checkName(script, statePath))
            paths_.insert(folder + script);

        // "entities" is an array of objects, while "spawnable" is an object whose member values
        // hold the blueprint; its member names are not used.
        if (state.IsObject()) {
            const auto entities = state.FindMember("entities");
            if (entities != state.MemberEnd() && entities->value.IsArray())
                for (const rapidjson::Value& entity : entities->value.GetArray())
                    addBlueprint(contentHashText(entity, "blueprint"), statePath);
            const auto spawnable = state.FindMember("spawnable");
            if (spawnable != state.MemberEnd() && spawnable->value.IsObject())
                for (const auto& member : spawnable->value.GetObject())
                    addBlueprint(contentHashText(member.value, "blueprint"), statePath);
        }

        // Each pass scans the blueprints found by the one before; every file is scanned once.
        for (;;) {
            std::vector<std::string> pending;
            // hashes_ doubles as the mark for "already scanned": readAndParse fills it even when
            // parsing fails. Two blueprints that morph into each other are therefore scanned once
            // each and the loop ends. The paths are copied to pending because scanBlueprint
            // inserts into paths_.
            for (const std::string& path : paths_)
                if (path.rfind("data/blueprints/", 0) == 0 && !hashes_.count(path))
                    pending.push_back(path);
            if (pending.empty())
                break;
            for (const std::string& path : pending)
                scanBlueprint(path);
        }
        return result();
    }

private:
    // Names from data files become paths: only relative names whose every part is a plain
    // file name, so nothing outside "data/" is read. The empty name names no file.
    bool checkName(const std::string& name, const std::string& owner)
    {
        if (name.empty())
            return false;
        bool safe = name.front() != '/';
        // For "a/b" (size 3) the parts are "a" at 0 and "b" at 2, then start is 4 and the loop
        // ends. The test start <= size also hands the empty part after a trailing slash to the
        // check.
        for (size_t start = 0; safe && start <= name.size();) {
            const size_t end = std::min(name.find('/', start), name.size());
            const std::string part = name.substr(start, end - start);
            safe = part != "." && t2d::utils::isPlainFileName(part);
            start = end + 1;
        }
        if (!safe)
            logger_log(3, "ContentHash: unsafe name '%s' in '%s'", name.c_str(), owner.c_str());
        return safe;
    }

    // Hashes and parses the same bytes from one read, and stores the hash before parsing so that a
    // malformed file is still listed with its real content. A missing file counts as empty input,
    // which is a parse error. root_ is used only for reading; the map key stays relative.
    bool readAndParse(const std::string& path, rapidjson::Document& doc)
    {
        const std::string bytes = contentHashRead(root_ + path);
        hashes_[path] = contentHashOf(bytes);
        // The iterative parser keeps its state on the heap, so deeply nested JSON does not use up
        // the call stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
        if (doc.HasParseError()) {
            logger_log(3, "ContentHash: Error parsing '%s'", path.c_str());
            return false;
        }
        return true;
    }

    // Looks in the main folder first and in "variants/" second; the first regular file wins. A
    // name found in neither adds nothing. The file is only entered here; the loop in run scans it
    // later.
    void addBlueprint(const std::string& name, const std::string& owner)
    {
        if (!checkName(name, owner))
            return;
        for (const char* folder : { "data/blueprints/", "data/blueprints/variants/" }) {
            const std::string path = folder + name + ".json";
            if (t2d::utils::isRegularFile(root_ + path)) {
                paths_.insert(path);
                return;
            }
        }
    }

    // Unlike a blueprint, a weapon is entered without looking for its file: a missing one is
    // listed with the hash of empty input.
    void addWeapon(const std::string& name, const std::string& owner)
    {
        if (checkName(name, owner))
            paths_.insert("data/weapons/" + name + ".json");
    }

    // Adds the files one blueprint names to paths_. New blueprints are not scanned from here, so a
    // long chain of them costs passes in run and not recursion.
    void scanBlueprint(const std::string& path)
    {
        rapidjson::Document parsed;
        const rapidjson::Value& doc = parsed;
        if (!readAndParse(path, parsed) || !doc.IsObject())
            return;
        const auto components = doc.FindMember("components");
        if (components != doc.MemberEnd() && components->value.IsObject())
            for (const auto& member : components->value.GetObject()) {
                const rapidjson::Value& value = member.value;
                if (!value.IsObject())
                    continue;
                // Blueprint files name their components by type ("RangedWeapon"); the short
                // keys are those of older content.
                const std::string_view key(member.name.GetString(), member.name.GetStringLength());
                // A non-empty "w" on the component itself wins; only without it are the elements
                // of the array "l" searched, each for its own "w".
                if (key == "rw" || key == "RangedWeapon") {
                    const std::string weapon = contentHashText(value, "w");
                    if (!weapon.empty()) {
                        addWeapon(weapon, path);
                    } else {
                        const auto links = value.FindMember("l");
                        if (links != value.MemberEnd() && links->value.IsArray())
                            for (const rapidjson::Value& link : links->value.GetArray())
                                addWeapon(contentHashText(link, "w"), path);
                    }
                } else if (key == "cw" || key == "CloseWeapon") {
                    addWeapon(contentHashText(value, "w"), path);
                } else if (key == "bt" || key == "BehaviourTree") {
                    const std::string tree = contentHashText(value, "t");
                    if (checkName(tree, path))
                        paths_.insert("data/behaviours/" + tree + ".json");
                } else if (key == "ma" || key == "Morphable") {
                    addBlueprint(contentHashText(value, "b"), path);
                }
            }
        // Children are read whether or not the blueprint has components. The member values are the
        // blueprint names.
        const auto children = doc.FindMember("children");
        if (children != doc.MemberEnd() && children->value.IsObject())
            for (const auto& member : children->value.GetObject())
                if (member.value.IsString())
                    addBlueprint(std::string(member.value.GetString(), member.value.GetStringLength()), path);
    }

    // Reuses the hashes of files that were parsed and reads the others, such as scripts, weapons
    // and behaviours, only now.
    std::vector<ContentHash::Entry> result() const
    {
        std::vector<ContentHash::Entry> entries;
        entries.reserve(paths_.size());
        for (const std::string& path : paths_) {
            const auto known = hashes_.find(path);
            entries.push_back({ path,
                known != hashes_.end() ? known->second : contentHashOf(contentHashRead(root_ + path)) });
        }
        return entries;
    }

    // Put directly in front of relative paths, so it has to end with "/".
    std::string root_;
    // std::string orders byte-wise: the result's order is the same on every device.
    std::set<std::string> paths_;
    // Hashes of the files parsed so far, by relative path.
    std::map<std::string, uint64_t> hashes_;
};

} // namespace

// Delegates to the move constructor with the list the static function built; the constructor below
// does the same for a scenario.
ContentHash::ContentHash()
    : ContentHash(allContent(t2d::utils::getExecutableDirectory()))
{
}

ContentHash::ContentHash(const std::string& statePath)
    : ContentHash(scenario(t2d::utils::getExecutableDirectory(), statePath))
{
}

ContentHash::ContentHash(const char* blob, size_t length, uint64_t* checksum)
{
    // Eight bytes hold no more than the header. readBlob reads both header words unchecked and
    // relies on this test. *checksum is left as the caller set it.
    if (!blob || length <= 8)
        return;
    // Covers the whole blob and is set before decoding, so a blob that cannot be decoded still
    // reports its checksum. serialised_ stays false: calling serialise on this list builds a new
    // blob and replaces checksum_.
    checksum_ = XXH64(blob, length, 0);
    if (checksum)
        *checksum = checksum_;
    readBlob(blob, length);
}

ContentHash ContentHash::allContent(const std::string& root)
{
    // The tag constructor is needed here: the default constructor calls allContent and would
    // recurse without end.
    ContentHash list { EmptyList {} };
    for (const char* folder : kContentHashFolders)
        list.walkFolder(root + "data/", std::string(folder) + "/");
    return list;
}

ContentHash ContentHash::scenario(const std::string& root, const std::string& statePath)
{
    ContentHash list { EmptyList {} };
    list.entries_ = ContentHashScenarioScan(root).run(statePath);
    return list;
}

// Records subfolders before the folder's own files. A bare file name belongs to the last path
// recorded before it, so a subfolder in between would claim the files after it. With
// "weapons/a/x.json", "weapons/g.json" and "weapons/h.json" the entries are "weapons/a/x.json",
// "weapons/g.json", "h.json".
void ContentHash::walkFolder(const std::string& dataRoot, const std::string& prefix)
{
    std::vector<t2d::utils::DirectoryEntry> listing = t2d::utils::listDirectory(dataRoot + prefix);
    // The platform's listing order differs between file systems; byte order does not.
    std::sort(listing.begin(), listing.end(),
        [](const t2d::utils::DirectoryEntry& a, const t2d::utils::DirectoryEntry& b) {
            return a.name < b.name;
        });
    for (const t2d::utils::DirectoryEntry& entry : listing)
        if (entry.isDirectory)
            walkFolder(dataRoot, prefix + entry.name + "/");
    // Cleared only when a file is recorded, so skipped files cannot use up the entry that carries
    // the path.
    bool first = true;
    for (const t2d::utils::DirectoryEntry& entry : listing) {
        if (entry.isDirectory
            || !(contentHashEndsWith(entry.name, ".json") || contentHashEndsWith(entry.name, ".script")))
            continue;
        const uint64_t hash = contentHashOf(contentHashRead(dataRoot + prefix + entry.name));
        entries_.push_back({ first ? prefix + entry.name : entry.name, hash });
        first = false;
    }
}

// Expects two four-byte lengths, the compressed names, then eight bytes per hash. The caller has
// made sure that length exceeds 8.
void ContentHash::readBlob(const char* blob, size_t length)
{
    const uint32_t textLength = contentHashGetU32(blob);
    const uint32_t compressedLength = contentHashGetU32(blob + 4);
    // The sum is taken as size_t so that it cannot wrap at 32 bits where size_t is wider. At least
    // one byte must follow the names: with length 100, a compressed length of 92 is refused.
    if (textLength == 0 || textLength > kMaxNameTextLength || compressedLength == 0
        || compressedLength >= kMaxCompressedLength || static_cast<size_t>(compressedLength) + 8 >= length)
        return;
    std::string text(textLength, '\0');
    const int inflated = t2d::utils::uncompressBuffer(
        blob + 8, static_cast<int>(compressedLength), text.data(), static_cast<int>(textLength));
    // A shorter result would pair names with the wrong hashes, so the sizes must match exactly.
    if (inflated != static_cast<int>(textLength)) {
        logger_log(3, "Failed to uncompress hashes");
        return;
    }
    // The division drops an incomplete last hash: 20 bytes after the names give 2 hashes.
    const size_t hashCount = (length - compressedLength - 8) / 8;
    const char* hashes = blob + 8 + compressedLength;
    size_t start = 0;
    // Ends when hashes or names run out, whichever comes first; what is left of the other is
    // ignored.
    for (size_t index = 0; index < hashCount; ++index) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        entries_.push_back({ text.substr(start, end - start), contentHashGetU64(hashes + 8 * index) });
        start = end + 1;
    }
}

// The pointer leads into blob_, so it is valid only as long as this object keeps that buffer. A
// failure is not remembered: serialised_ stays false and the next call tries again.
const char* ContentHash::serialise(size_t& length, uint64_t& checksum)
{
    if (!serialised_) {
        std::string text;
        // The last name gets its newline too, since readBlob drops a name without one.
        for (const Entry& entry : entries_)
            text += entry.name + "\n";
        // The limit is checked before the size is narrowed to int. A bound of -1 skips the
        // compression and ends in the failure branch below.
        const int bound = text.size() <= kMaxNameTextLength
            ? t2d::utils::compressBufferBound(static_cast<int>(text.size()))
            : -1;
        std::vector<char> compressed(bound > 0 ? static_cast<size_t>(bound) : 0);
        const int compressedLength = bound > 0
            ? t2d::utils::compressBuffer(text.data(), static_cast<int>(text.size()), compressed.data(), bound)
            : -1;
        // A list the reader would refuse is no blob either: names longer than the header allows.
        if (compressedLength <= 0 || static_cast<uint32_t>(compressedLength) >= kMaxCompressedLength) {
            logger_log(3, "Can't compress filenames");
            length = 0;
            checksum = 0;
            return nullptr;
        }
        // Two entries whose names compress to 30 bytes take 8 + 30 + 16 = 54 bytes.
        blob_.assign(8 + static_cast<size_t>(compressedLength) + 8 * entries_.size(), '\0');
        contentHashPutU32(blob_, 0, static_cast<uint32_t>(text.size()));
        contentHashPutU32(blob_, 4, static_cast<uint32_t>(compressedLength));
        std::copy_n(compressed.data(), compressedLength, blob_.data() + 8);
        size_t at = 8 + static_cast<size_t>(compressedLength);
        // Hashes follow in the order of the names; position is the only link between the two.
        for (const Entry& entry : entries_) {
            for (int i = 0; i < 8; ++i)
                blob_[at + static_cast<size_t>(i)] = static_cast<char>((entry.hash >> (8 * i)) & 0xFFu);
            at += 8;
        }
        // Taken over the finished blob, so it equals what the blob constructor computes from the
        // same bytes.
        checksum_ = XXH64(blob_.data(), blob_.size(), 0);
        serialised_ = true;
    }
    length = blob_.size();
    checksum = checksum_;
    return blob_.data();
}

std::string ContentHash::versionFilePath(const t2d::utils::VersionNumber& version)
{
    return t2d::utils::getLibraryDirectory() + "versions/v" + version.toString() + ".bin";
}

std::unique_ptr<ContentHash> ContentHash::loadVersion(
    const t2d::utils::VersionNumber& version, uint64_t& checksum)
{
    // Set first because the blob constructor does not touch it for 8 bytes or fewer. Such a file
    // gives an empty list with checksum 0, not null.
    checksum = 0;
    std::string bytes;
    if (t2d::utils::readWholeFile(versionFilePath(version), t2d::utils::kMaxDataFileSize, bytes)
            != t2d::utils::FileRead::Read
        || bytes.empty())
        return nullptr;
    return std::make_unique<ContentHash>(bytes.data(), bytes.size(), &checksum);
}

bool ContentHash::compare(
    const ContentHash& local, const ContentHash& stored, std::vector<std::string>& differences)
{
    differences.clear();
    std::map<std::string, uint64_t> unmatched;
    for (const Entry& entry : local.entries_)
        unmatched[entry.name] = entry.hash;
    // Carried from one stored entry to the next, so stored.entries_ must be read in its original
    // order.
    std::string folder;
    for (const Entry& entry : stored.entries_) {
        std::string key;
        const size_t slash = entry.name.rfind('/');
        // "weapons/g.json" sets folder to "data/weapons/" and is looked up as
        // "data/weapons/g.json"; a following "h.json" becomes "data/weapons/h.json".
        if (slash != std::string::npos) {
            folder = "data/" + entry.name.substr(0, slash + 1);
            key = "data/" + entry.name;
        } else {
            key = folder + entry.name;
        }
        const auto found = unmatched.find(key);
        if (found == unmatched.end())
            continue;
        // The name is reported as stored, which can be the bare file name without its folder.
        if (found->second != entry.hash)
            differences.push_back(entry.name);
        // Matched files are removed whether or not the hashes agree, so that what remains
        // afterwards is exactly what the stored list lacks.
        unmatched.erase(found);
    }
    for (const auto& [path, hash] : unmatched)
        differences.push_back("extra " + path);
    return differences.empty();
}

} // namespace net

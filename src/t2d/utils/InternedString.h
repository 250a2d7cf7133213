// Names stored once in a process-wide pool and handled as one pointer, so that
// copying a name costs a pointer and comparing two names compares two pointers.
// Interning happens on the main thread; the pool has no lock.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace t2d::utils
{

// The pool's cell for one text; it points at the pool's own copy of the text.
struct InternedStringCell {
    const std::string* text = nullptr;
};

// A handle to a pooled text; equal texts give equal handles. The default
// handle is null: "no name".
class InternedString
{
public:
    InternedString() = default;
    explicit InternedString(const InternedStringCell* cell)
        : cell_(cell)
    {
    }

    bool isNull() const { return cell_ == nullptr; }
    explicit operator bool() const { return cell_ != nullptr; }
    const InternedStringCell* cell() const { return cell_; }
    friend bool operator==(InternedString a, InternedString b) { return a.cell_ == b.cell_; }
    friend bool operator!=(InternedString a, InternedString b) { return a.cell_ != b.cell_; }

private:
    const InternedStringCell* cell_ = nullptr;
};

InternedString internString(const char* text);
InternedString internString(const std::string& text);
// The pooled text; the handle must not be null.
const char* internedCString(InternedString handle);
void printInternedString(std::ostream& stream, InternedString handle);
// The handle of a string member; null when it is absent or not a string.
InternedString readInternedStringMember(const rapidjson::Value& object, const char* key);
// Appends the handles of the string elements of an array, skipping the others.
void readInternedStringArray(const rapidjson::Value& value, std::vector<InternedString>& out);
// The same for the member of an object; nothing when it is absent.
void readInternedStringArrayMember(
    const rapidjson::Value& object, const char* key, std::vector<InternedString>& out);

} // namespace t2d::utils

template <> struct std::hash<t2d::utils::InternedString> {
    size_t operator()(t2d::utils::InternedString handle) const noexcept
    {
        return std::hash<const void*>()(handle.cell());
    }
};

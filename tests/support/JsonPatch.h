// Sets the members of one JSON object over another's (the test mods' mod.json
// and the variants that change a few of its keys) and writes a document back
// as text.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace testsupport
{

// Each member of patch replaces the document's member of its name; with
// nullRemoves, a null one only removes it. patch is an object made with the
// document's allocator; its values are moved out.
inline void setMembers(rapidjson::Document& document, rapidjson::Document& patch, bool nullRemoves = false)
{
    // Counted, not compared with the end: rapidjson's iterator comparison is ambiguous in C++20.
    auto member = patch.MemberBegin();
    for (rapidjson::SizeType i = 0; i < patch.MemberCount(); ++i, ++member) {
        document.RemoveMember(member->name);
        if (!nullRemoves || !member->value.IsNull())
            document.AddMember(member->name, member->value, document.GetAllocator());
    }
}

inline std::string jsonText(const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

} // namespace testsupport

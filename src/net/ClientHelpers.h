// Small pieces shared by the files that define net::Client's member functions: the JSON
// body of a call and the reading of a reply's text members.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace net::clientparts
{

// One compact JSON object whose members go out in the order they are added, texts escaped.
class ClientJsonBody
{
public:
    ClientJsonBody() { writer_.StartObject(); }
    ClientJsonBody& add(const char* key, std::string_view text)
    {
        writer_.Key(key);
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return *this;
    }
    ClientJsonBody& addNumber(const char* key, int64_t number)
    {
        writer_.Key(key);
        writer_.Int64(number);
        return *this;
    }
    std::string text()
    {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_ { buffer_ };
};

inline std::string clientString(const rapidjson::Value& value, const char* key)
{
    if (!value.IsObject())
        return {};
    const auto member = value.FindMember(key);
    return member != value.MemberEnd() && member->value.IsString()
        ? std::string(member->value.GetString(), member->value.GetStringLength())
        : std::string();
}

} // namespace net::clientparts

// One HTTPS exchange to make: what to send, where, and what to call with the reply. Filled on
// the main thread and handed to wrappers::WHttpClient::send, which shares it with its worker;
// after send the caller changes nothing in it until the callback has run, except the callback
// itself (read on the main thread only): a window that closes first empties it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wrappers
{

class SharedTransfer;
class WHttpClient;
class WHttpResponse;

class WHttpRequest
{
public:
    enum class Type : uint32_t { Get = 0, Post = 1, Put = 2, Delete = 3, MultipartPost = 4, Unset = 5 };
    // Called once on the main thread with the reply; the reply lives only during the call.
    using Callback = std::function<void(WHttpClient*, WHttpResponse*)>;

    WHttpRequest() = default;
    virtual ~WHttpRequest() = default;
    WHttpRequest(const WHttpRequest&) = delete;
    WHttpRequest& operator=(const WHttpRequest&) = delete;

    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    const std::string& getUrl() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    // Body of Post and Put; may be empty.
    const std::vector<char>& getBody() const { return body_; }
    void setBody(std::vector<char> body) { body_ = std::move(body); }
    void setBody(const std::string& body) { body_.assign(body.begin(), body.end()); }
    // The caller's label, handed back unchanged with the reply.
    const std::string& getTag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const Callback& getCallback() const { return callback_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Whole header lines ("Name: value") sent on a fresh transfer handle; a request on a
    // shared transfer sends the shared transfer's list at getHeaderListIndex instead.
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }

    // MultipartPost: the text fields in order, then at most one file part named
    // getFilePartName: the file at getFilePath, else the bytes at getBufferData (which the
    // request does not own: the owner keeps them until the reply is delivered), else none.
    const std::string& getFilePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    const char* getBufferData() const { return bufferData_; }
    uint64_t getBufferSize() const { return bufferSize_; }
    void setBuffer(const char* data, uint64_t size)
    {
        bufferData_ = data;
        bufferSize_ = size;
    }
    const std::string& getFilePartName() const { return filePartName_; }
    void setFilePartName(std::string name) { filePartName_ = std::move(name); }
    const std::vector<std::pair<std::string, std::string>>& getMultipartFields() const
    {
        return multipartFields_;
    }
    void setMultipartFields(std::vector<std::pair<std::string, std::string>> fields)
    {
        multipartFields_ = std::move(fields);
    }

    // The transfer handle to reuse (not owned; the client keeps it), or null.
    SharedTransfer* getSharedTransfer() const { return sharedTransfer_; }
    void setSharedTransfer(SharedTransfer* shared) { sharedTransfer_ = shared; }
    // Which prepared header list of the shared transfer to send; -1 sends none.
    int32_t getHeaderListIndex() const { return headerListIndex_; }
    void setHeaderListIndex(int32_t index) { headerListIndex_ = index; }

private:
    Type type_ = Type::Unset;
    std::string url_;
    std::vector<char> body_;
    std::string tag_;
    Callback callback_;
    std::vector<std::string> headers_;
    std::string filePath_;
    const char* bufferData_ = nullptr;
    uint64_t bufferSize_ = 0;
    std::string filePartName_;
    std::vector<std::pair<std::string, std::string>> multipartFields_;
    SharedTransfer* sharedTransfer_ = nullptr;
    int32_t headerListIndex_ = -1;
};

} // namespace wrappers

// The reply to one wrappers::WHttpRequest, made by the HTTP client's transport and handed to
// the request's callback on the main thread. It keeps the request alive while it lives.
#pragma once

#include "platform/WHttpRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wrappers
{

class WHttpResponse
{
public:
    explicit WHttpResponse(std::shared_ptr<WHttpRequest> request);
    virtual ~WHttpResponse() = default;
    WHttpResponse(const WHttpResponse&) = delete;
    WHttpResponse& operator=(const WHttpResponse&) = delete;

    WHttpRequest* getRequest() const { return request_.get(); }
    // The transfer completed and the status is 200 to 299.
    bool isSucceeded() const { return succeeded_; }
    // Body bytes received, whatever the status.
    const std::vector<char>& getData() const { return data_; }
    const std::vector<char>& getHeaderData() const { return headerData_; }
    // The HTTP status; -1 when none was received.
    int64_t getCode() const { return code_; }
    // Why the transfer failed; empty when it completed (whatever its status).
    const std::string& getErrorText() const { return errorText_; }

    // Filled by the transport that performs the transfer.
    void setSucceeded(bool succeeded) { succeeded_ = succeeded; }
    std::vector<char>& data() { return data_; }
    std::vector<char>& headerData() { return headerData_; }
    void setCode(int64_t code) { code_ = code; }
    void setErrorText(std::string text) { errorText_ = std::move(text); }

private:
    std::shared_ptr<WHttpRequest> request_;
    bool succeeded_ = false;
    std::vector<char> data_;
    std::vector<char> headerData_;
    int64_t code_ = -1;
    std::string errorText_;
};

} // namespace wrappers

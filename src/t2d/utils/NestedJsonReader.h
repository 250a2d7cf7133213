// Drives one streaming parse of a DataSource and hands every token to the
// JsonHandler that is current, letting handlers push children for nested
// values. Made on the stack for one read; owns no handler.
#pragma once

#include "t2d/utils/DataSource.h"
#include "t2d/utils/JsonHandler.h"

#include <string>
#include <vector>

namespace t2d::utils
{

class NestedJsonReader
{
public:
    // Deeper documents are refused rather than risking the stack; real data
    // nests a handful of levels.
    static constexpr int kMaxNesting = 256;

    NestedJsonReader();
    NestedJsonReader(const NestedJsonReader&) = delete;
    NestedJsonReader& operator=(const NestedJsonReader&) = delete;

    // Parses the source with root as the first current handler. True when the
    // whole text parsed and no handler refused a token; otherwise logs "Can't
    // open" or "Can't parse" with the line and column, tells every suspended
    // handler to abandon (innermost first) and returns false.
    bool read(const DataSource& source, JsonHandler* root);
    // A file source named by the path without the executable directory.
    bool readFile(const std::string& path, JsonHandler* root);

private:
    friend class JsonHandler::PushHandler;
    friend class JsonHandler::PopHandler;
    friend class JsonHandler::ReportError;
    struct Tokens;
    struct Suspended {
        JsonHandler* handler;
        int depth;
    };

    void push(JsonHandler* child);
    void pop();
    void setError(std::string message);
    // Fails the parse for a token that arrives when no handler is current.
    [[gnu::noinline]] bool noHandler(const char* what);
    [[gnu::noinline]] bool tooDeep();
    // Fails the parse when the handler that ended its container is still current.
    [[gnu::noinline]] bool notEnded();
    bool startContainer(bool object);
    bool endContainer(bool object, size_t count);

    JsonHandler::PushHandler push_;
    JsonHandler::PopHandler pop_;
    JsonHandler::ReportError reportError_;

    JsonHandler* current_ = nullptr;
    // Containers opened and not yet closed since current_ became current.
    int depth_ = 0;
    // Containers open in the whole document.
    int nesting_ = 0;
    std::vector<Suspended> stack_;
    std::string error_;
};

} // namespace t2d::utils

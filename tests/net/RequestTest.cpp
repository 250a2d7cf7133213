// The server client's requests: how a reply becomes the raw, JSON or tagged callback's
// arguments, what each builder sends, the pool of net::Client, the result codes' texts, and a
// JSON call and a form from memory over libcurl against the loopback test server.
#include "net/Request.h"
#include "app/HeadlessSimulation.h"
#include "net/Client.h"
#include "net/ResultCode.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <optional>

using net::Request;
using wrappers::ScriptedTransport;
using wrappers::WHttpRequest;

namespace
{

// What a JSON callback saw.
struct ServerRequestSeen {
    // Counted rather than flagged, so a test can tell one delivery from none or from a repeat.
    int calls = 0;
    int64_t code = 0;
    std::string tag;
    std::optional<std::string> value; // the value written back as text
    int32_t result = 0;
    std::string errorText;
};

// Serialises through the Writer, which adds no spaces and keeps the members in their order. The
// expected texts in the tests therefore have to be written just as compactly.
std::string serverRequestText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A client over the scripted transport, with a shared transfer and the two lists as the
// server client makes them.
struct ServerRequestRig {
    // The order of these members matters. The scheduler must exist before the client that refers
    // to it, and the transport pointer must be initialised before make() fills it in during the
    // construction of http. Declared after http, its nullptr initialiser would wipe the pointer
    // again.
    engine::Scheduler scheduler;
    ScriptedTransport* transport = nullptr;
    wrappers::WHttpClient http { scheduler, make(transport) };
    wrappers::SharedTransfer* shared = http.createSharedTransfer();
    // The index of a header list, narrowed to the type a Request takes. The lists are registered
    // for the shared transfer, so that has to be created first.
    int32_t json = static_cast<int32_t>(http.addHeaderList(shared, { "Content-Type: application/json" }));
    int32_t multipart
        = static_cast<int32_t>(http.addHeaderList(shared, { "Content-Type: multipart/form-data" }));

    // Hands the transport to the client, which owns it from then on, and leaves a plain pointer
    // behind for queueing replies and reading what was sent. That pointer is good only while the
    // client keeps the transport.
    static std::unique_ptr<wrappers::HttpTransport> make(ScriptedTransport*& kept)
    {
        auto made = std::make_unique<ScriptedTransport>();
        kept = made.get();
        return made;
    }
    // Makes a new request on each call. The caller has to hold the pointer until the reply has
    // been delivered, or the callback is not called.
    std::shared_ptr<Request> request() { return std::make_shared<Request>(http, shared, json, multipart); }
};

// The callback keeps a reference to the record, so the record has to outlive the request's last
// reply.
Request::JsonCallback serverRequestRecorder(ServerRequestSeen& seen)
{
    return
        [&seen](int64_t code, const rapidjson::Value* value, int32_t result, const std::string& errorText) {
            ++seen.calls;
            seen.code = code;
            // Turned into text during the call, so the checks do not depend on how long the parsed
            // document lives. A null pointer becomes nullopt, which stays distinct from any JSON
            // text.
            seen.value = value ? std::optional<std::string>(serverRequestText(*value)) : std::nullopt;
            seen.result = result;
            seen.errorText = errorText;
        };
}

} // namespace

// Sends one POST per case and checks what reaches the JSON callback. A value is passed on when a
// 200 body parses, even if it holds no usable result; the result is then -1.
TEST(ServerRequest, RepliesBecomeJsonCallbackArguments)
{
    // The value and the result are expected separately. For example 4294967296 is 2^32: the value
    // arrives intact, but the number does not fit an int32_t and gives -1. Plain narrowing would
    // make it 0, which reads as OK.
    struct Case {
        const char* what;
        ScriptedTransport::Reply reply;
        std::optional<std::string> value;
        int32_t result;
        bool logged;
    };
    using Reply = ScriptedTransport::Reply;
    const std::optional<std::string> none;
    for (const Case& c : {
             Case { "result 0", Reply { 200, "{\"result\":0,\"id\":\"c1\"}", "" },
                 "{\"result\":0,\"id\":\"c1\"}", 0, false },
             Case { "result 18", Reply { 200, "{\"result\":18}", "" }, "{\"result\":18}", 18, false },
             Case { "empty body", Reply { 200, "", "" }, none, -1, false },
             Case { "not json", Reply { 200, "not json", "" }, none, -1, true },
             Case { "truncated", Reply { 200, "{\"result\":0", "" }, none, -1, true },
             // The body of any other status is not read.
             Case { "500 with json", Reply { 500, "{\"result\":0}", "" }, none, -1, false },
             Case { "201 with json", Reply { 201, "{\"result\":0}", "" }, none, -1, false },
             Case { "an array", Reply { 200, "[1,2]", "" }, "[1,2]", -1, false },
             Case {
                 "result as text", Reply { 200, "{\"result\":\"0\"}", "" }, "{\"result\":\"0\"}", -1, false },
             Case { "result fraction", Reply { 200, "{\"result\":1.5}", "" }, "{\"result\":1.5}", -1, false },
             Case { "result too big", Reply { 200, "{\"result\":4294967296}", "" }, "{\"result\":4294967296}",
                 -1, false },
             Case { "failed transfer", Reply { -1, "", "Could not resolve host" }, none, -1, false },
             // The reader recurses per level: a hostile nesting is refused, not followed.
             Case { "deep nesting", Reply { 200, std::string(200000, '[') + std::string(200000, ']'), "" },
                 none, -1, true },
             Case { "nesting in a string",
                 Reply { 200, "{\"result\":2,\"t\":\"" + std::string(300, '[') + "\"}", "" },
                 "{\"result\":2,\"t\":\"" + std::string(300, '[') + "\"}", 2, false },
         }) {
        // A new client for each case, so no queued reply or earlier request can carry over into
        // the next one.
        ServerRequestRig rig;
        rig.transport->queueReply(c.reply);
        std::shared_ptr<Request> request = rig.request();
        request->setUrl("https://games.example/login");
        request->setJsonPost("{\"username\":\"ann\"}");
        ServerRequestSeen seen;
        // The name given here is the one that shows up in the parse error checked below, "Could
        // not parse login response".
        request->setJsonCallback("login", serverRequestRecorder(seen));
        // Starts after the setup, so the check for an empty log covers just the sending and the
        // handling of the reply.
        testsupport::LogCapture log;
        request->send();
        rig.scheduler.update(0.0f);
        // Without a call the record still holds its defaults, code 0 and result 0, and the checks
        // below would mislead. A failure here ends the test, including the cases still to come.
        ASSERT_EQ(seen.calls, 1) << c.what;
        EXPECT_EQ(seen.code, c.reply.code) << c.what;
        EXPECT_EQ(seen.value, c.value) << c.what;
        EXPECT_EQ(seen.result, c.result) << c.what;
        // Error text is expected only for a failed transfer, which has a negative code. An HTTP
        // status such as 500 comes with an empty text.
        EXPECT_EQ(seen.errorText, c.reply.code < 0 ? c.reply.errorText : "") << c.what;
        EXPECT_EQ(log.contains("Could not parse login response"), c.logged) << c.what;
        // Stricter than the check above: a refused status, an empty body or a missing result must
        // not log anything at all, not even another message.
        if (!c.logged) {
            EXPECT_TRUE(log.empty()) << c.what;
        }
        // Once the reply is handled the request has let go of its HTTP request and its name, so
        // pointers taken from getHttpRequest() earlier must not be used after this point.
        EXPECT_TRUE(request->isFinished()) << c.what;
        EXPECT_EQ(request->getHttpRequest(), nullptr) << c.what;
        EXPECT_EQ(request->getName(), "") << c.what;
    }
}

TEST(ServerRequest, RawAndTaggedCallbacksGetTheTagAndTheBytesOfA200)
{
    ServerRequestRig rig;
    // The length is given because the constructor from a plain literal would stop at the zero byte
    // and queue "ab" instead of four bytes.
    rig.transport->queueReply({ 200, std::string("ab\0c", 4), "" });
    rig.transport->queueReply({ 404, "missing", "" });
    rig.transport->queueReply({ 200, "{\"result\":3}", "" });
    std::vector<std::tuple<int64_t, std::string, std::string>> raw;
    // The pool keeps its requests: a reply whose request is gone calls nothing.
    std::vector<std::shared_ptr<Request>> pool;
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<Request> request = pool.emplace_back(rig.request());
        request->setUrl("https://games.example/file");
        request->setGet();
        request->setRawCallback("file-" + std::to_string(i),
            [&raw](
                int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string&) {
                // Built from pointer and size so that the zero byte survives. "(none)" marks a
                // null pointer, which an empty string could not be told from.
                raw.emplace_back(code, tag, data ? std::string(data, size) : std::string("(none)"));
            });
        request->send();
    }
    // Sent third, so it gets the third queued reply, the one with result 3.
    std::shared_ptr<Request> tagged = rig.request();
    tagged->setUrl("https://games.example/challenge");
    tagged->setGet();
    std::string seenTag;
    int32_t seenResult = 0;
    // The JSON callback wins over the tagged one when both are set; here only the tagged one is.
    tagged->setTaggedJsonCallback("c7", "challenge",
        [&](int64_t, const std::string& tag, const rapidjson::Value* value, int32_t result,
            const std::string&) {
            seenTag = tag;
            // -99 stands for a null value, so a reply that failed to parse cannot pass for a real
            // result.
            seenResult = value ? result : -99;
        });
    tagged->send();
    rig.scheduler.update(0.0f);
    // Has to stop the test on failure, as the next checks index both entries.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0], std::make_tuple(int64_t(200), std::string("file-0"), std::string("ab\0c", 4)));
    EXPECT_EQ(raw[1], std::make_tuple(int64_t(404), std::string("file-1"), std::string("(none)")));
    EXPECT_EQ(seenTag, "c7");
    EXPECT_EQ(seenResult, 3);
}

TEST(ServerRequest, BuildersSendTheirMethodBodyAndHeaderList)
{
    ServerRequestRig rig;
    // Answers every request alike, so the number of builders tried below need not match a queue of
    // replies.
    rig.transport->setResponder([](const ScriptedTransport::Sent&) {
        return ScriptedTransport::Reply { 200, "{}", "" };
    });
    // Runs one builder through a complete send and returns what the transport recorded. The HTTP
    // request is fetched before sending because the request drops it once the reply is handled;
    // afterwards the pointer is merely compared with null, never followed. If the builder left no
    // HTTP request, an empty record comes back and the checks on it fail.
    auto build = [&](const std::function<void(Request&)>& body) {
        std::shared_ptr<Request> request = rig.request();
        request->setUrl("https://games.example/x");
        body(*request);
        // An empty callback is allowed: the reply is still handled, there is just nobody to tell.
        request->setJsonCallback("x", nullptr);
        WHttpRequest* http = request->getHttpRequest();
        request->send();
        rig.scheduler.update(0.0f);
        return http ? rig.transport->getSent().back() : ScriptedTransport::Sent();
    };
    using Type = WHttpRequest::Type;
    using Lines = std::vector<std::string>;

    ScriptedTransport::Sent get = build([](Request& r) { r.setGet(); });
    EXPECT_EQ(get.type, Type::Get);
    EXPECT_TRUE(get.onSharedHandle);
    EXPECT_EQ(get.headerLines, Lines());

    ScriptedTransport::Sent post = build([](Request& r) { r.setJsonPost("{\"a\":1}"); });
    EXPECT_EQ(post.type, Type::Post);
    EXPECT_EQ(post.body, "{\"a\":1}");
    EXPECT_EQ(post.headerLines, Lines { "Content-Type: application/json" });

    // Unlike the GET above, a DELETE goes out on a handle of its own and not on the shared one.
    ScriptedTransport::Sent del = build([](Request& r) { r.setDelete(); });
    EXPECT_EQ(del.type, Type::Delete);
    EXPECT_FALSE(del.onSharedHandle);
    EXPECT_EQ(del.headerLines, Lines());

    std::shared_ptr<Request> copy = rig.request();
    std::string bytes = "state bytes";
    copy->setUrl("https://games.example/upload");
    copy->setMultipartBufferCopy("state", bytes.data(), bytes.size(), { { "zeta", "1" }, { "alpha", "2" } });
    WHttpRequest* http = copy->getHttpRequest();
    // The request keeps its own copy: the caller's bytes may change at once.
    bytes.assign("overwritten");
    ASSERT_NE(http, nullptr);
    // "state bytes" and "overwritten" are both 11 bytes long, so if only the caller's pointer had
    // been kept, the size would still match and the text alone would give it away.
    EXPECT_EQ(std::string(http->getBufferData(), http->getBufferSize()), "state bytes");
    EXPECT_EQ(http->getType(), Type::MultipartPost);
    EXPECT_EQ(http->getFilePartName(), "state");
    EXPECT_EQ(http->getHeaderListIndex(), rig.multipart);
    // The fields were given as zeta, alpha and come out sorted by name. The file builder below
    // differs: it keeps the order given.
    EXPECT_EQ(http->getMultipartFields(),
        (std::vector<std::pair<std::string, std::string>> { { "alpha", "2" }, { "zeta", "1" } }));
    copy->setJsonCallback("upload", nullptr);
    copy->send();
    rig.scheduler.update(0.0f);
    EXPECT_TRUE(copy->isFinished());

    // Inspected but never sent, so it needs no URL and the file is not transferred.
    std::shared_ptr<Request> file = rig.request();
    file->setMultipartFile("turn", "/tmp/turn.bin", { { "b", "1" }, { "a", "2" } });
    ASSERT_NE(file->getHttpRequest(), nullptr);
    EXPECT_EQ(file->getHttpRequest()->getFilePath(), "/tmp/turn.bin");
    // "b" was given first and stays first; sorting would have put "a" here.
    EXPECT_EQ(file->getHttpRequest()->getMultipartFields()[0].first, "b");
}

TEST(ServerRequest, HandledRequestsReturnToThePoolAndSendNothingMore)
{
    // Uses the client of a whole simulation instead of the rig, because the pool belongs to
    // net::Client.
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.isModLoaded());
    net::Client& client = sim.objects().client;
    ScriptedTransport& transport = sim.httpTransport();
    transport.setResponder([](const ScriptedTransport::Sent&) {
        return ScriptedTransport::Reply { 200, "{\"result\":0}", "" };
    });

    Request& first = client.getRequest();
    first.setUrl("https://games.example/login");
    first.setJsonPost("{}");
    int calls = 0;
    first.setJsonCallback(
        "login", [&calls](int64_t, const rapidjson::Value*, int32_t, const std::string&) { ++calls; });
    first.send();
    // In flight: the pool hands out another.
    Request& second = client.getRequest();
    EXPECT_NE(&second, &first);
    // The header line comes from the lists the client registered itself, which shows that pooled
    // requests are given the right index.
    EXPECT_EQ(transport.getSent().back().headerLines,
        std::vector<std::string> { "Content-Type: application/json" });
    sim.scheduler().update(0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(first.isFinished());

    // A second send of the handled request sends nothing.
    const size_t sentBefore = transport.getSent().size();
    first.send();
    sim.scheduler().update(0.0f);
    EXPECT_EQ(transport.getSent().size(), sentBefore);
    EXPECT_EQ(calls, 1);

    // The handled one comes back first, reset; the one never sent stays in use.
    Request& again = client.getRequest();
    // Both references now name the same object, so from here on first shows the state of the new
    // use and no longer that of the handled login.
    EXPECT_EQ(&again, &first);
    EXPECT_FALSE(again.isFinished());
    ASSERT_NE(again.getHttpRequest(), nullptr);
    // Nothing of the earlier POST is left: no method is chosen and -1 means no header list, so a
    // caller has to set up everything again.
    EXPECT_EQ(again.getHttpRequest()->getType(), WHttpRequest::Type::Unset);
    EXPECT_EQ(again.getHttpRequest()->getHeaderListIndex(), -1);
    // Neither existing request is free: the first has just been handed out again and the second
    // was never sent. The pool therefore grows to three.
    Request& third = client.getRequest();
    EXPECT_NE(&third, &first);
    EXPECT_NE(&third, &second);
    EXPECT_EQ(client.getRequestPoolSize(), 3u);
}

// Covers the edge of the known codes, 25 against 26, and negative numbers. -1 matters because it
// is what a callback gets for a reply without a usable result.
TEST(ServerRequest, ResultCodesReadAsNumberAndName)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    for (const Case& c :
        { Case { 0, "0 OK" }, Case { 12, "12 VersionNotFound" }, Case { 18, "18 UnknownUsernameOrPassword" },
            Case { 25, "25 SuggestDifferentStepIndex" }, Case { 26, "26 (unrecognised)" },
            Case { -1, "-1 (unrecognised)" }, Case { INT32_MIN, "-2147483648 (unrecognised)" } })
        EXPECT_EQ(net::resultCodeToString(c.code), c.text) << c.code;
}

// Gives these tests their own suite name over the rig with the libcurl client and the local
// server.
class ServerRequestLoopback : public testsupport::HttpTestRig
{
};

TEST_F(ServerRequestLoopback, JsonCallsAndFormsFromMemoryReachTheServer)
{
    // Only /login and /bad get prepared replies. /echo is left out, as the server answers it with
    // a description of the form it received.
    ASSERT_TRUE(server().seed("{\"replies\":{\"/login\":{\"json\":{\"result\":0,\"session\":\"s1\"}},"
                              "\"/bad\":{\"body\":\"not json\"}}}"));
    wrappers::SharedTransfer* shared = client->createSharedTransfer();
    const int32_t json
        = static_cast<int32_t>(client->addHeaderList(shared, { "Content-Type: application/json" }));
    const int32_t multipart
        = static_cast<int32_t>(client->addHeaderList(shared, { "Content-Type: multipart/form-data" }));

    // Sized in advance because the recorders hold references to the elements; growing the vector
    // later could move them and leave those references dangling.
    std::vector<ServerRequestSeen> seen(3);
    std::vector<std::shared_ptr<Request>> requests;
    // Stores the request before returning it, which keeps it alive until its reply arrives and
    // lets the next line reach it through back().
    auto make = [&](const std::string& path) {
        requests.push_back(std::make_shared<Request>(*client, shared, json, multipart));
        requests.back()->setUrl(server().url(path));
        return requests.back();
    };
    make("/login")->setJsonPost("{\"username\":\"ann\"}");
    requests.back()->setJsonCallback("login", serverRequestRecorder(seen[0]));
    make("/bad")->setGet();
    requests.back()->setJsonCallback("bad", serverRequestRecorder(seen[1]));
    const std::string state(300000, 's');
    make("/echo")->setMultipartBufferCopy("state", state.data(), state.size(), { { "challenge", "c9" } });
    requests.back()->setJsonCallback("upload", serverRequestRecorder(seen[2]));
    testsupport::LogCapture log;
    for (const std::shared_ptr<Request>& request : requests)
        request->send();
    // Waits for the upload alone, although the checks below read all three records. That relies on
    // the two requests sent earlier over the same shared transfer being answered first.
    ASSERT_TRUE(pumpUntil([&] { return seen[2].calls == 1; }));

    EXPECT_EQ(seen[0].code, 200);
    EXPECT_EQ(seen[0].result, 0);
    EXPECT_EQ(seen[0].value, std::optional<std::string>("{\"result\":0,\"session\":\"s1\"}"));
    EXPECT_EQ(seen[1].code, 200);
    EXPECT_EQ(seen[1].value, std::nullopt);
    EXPECT_EQ(seen[1].result, -1);
    EXPECT_TRUE(log.contains("Could not parse bad response"));
    // Both this and the check for an object stop the test, since the lines below dereference the
    // value and index into the parsed reply.
    ASSERT_TRUE(seen[2].value.has_value());
    rapidjson::Document echo;
    echo.Parse(seen[2].value->c_str());
    ASSERT_TRUE(echo.IsObject());
    ASSERT_EQ(echo["files"].Size(), 1u);
    EXPECT_STREQ(echo["files"][0]["filename"].GetString(), "m");
    EXPECT_EQ(echo["files"][0]["size"].GetInt(), 300000);
    // Each field is echoed as a pair of name and value, so [0][1] is the value of the first field,
    // "challenge".
    EXPECT_STREQ(echo["fields"][0][1].GetString(), "c9");
    // Three requests over one connection: the shared transfer reuses it, even after the reply that
    // was not JSON.
    EXPECT_EQ(connections(), 1);
    // Nothing of the bodies reaches the log.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s1"), std::string::npos) << line;
}

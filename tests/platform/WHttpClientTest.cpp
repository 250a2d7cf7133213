// The HTTP client: over the scripted transport (order, delivery on the main thread, teardown)
// and over libcurl against the loopback test server (what goes over the wire, the outcomes of
// statuses, certificates, redirects and oversized replies, and teardown during a transfer).
#include "platform/WHttpClient.h"
#include "platform/ScriptedTransport.h"
#include "support/HttpTestRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using wrappers::WHttpClient;
using wrappers::WHttpRequest;
using wrappers::WHttpResponse;
using Type = wrappers::WHttpRequest::Type;

namespace
{

// Holds copies of what a callback saw, so a test can read the reply after the response object is
// gone. A default one, with code 0, is what exchangeOne() returns when nothing arrived; no case
// here expects code 0.
struct HttpClientTestReply {
    std::string tag;
    int64_t code = 0;
    bool succeeded = false;
    std::string body;
    std::string errorText;
};

// A request whose callback appends its reply to the list.
std::shared_ptr<WHttpRequest> httpClientTestRequest(
    Type type, const std::string& url, const std::string& tag, std::vector<HttpClientTestReply>* replies)
{
    // Builds a request without sending it. Body, headers and shared handle are added by the tests
    // that need them, before send().
    auto request = std::make_shared<WHttpRequest>();
    request->setType(type);
    request->setUrl(url);
    request->setTag(tag);
    // A null list leaves the request without a callback, for tests that want none or set their
    // own. With a list, the lambda keeps only the raw pointer, so the list must still exist when
    // the reply is delivered.
    if (replies)
        request->setCallback([replies](WHttpClient*, WHttpResponse* response) {
            // The body is copied by its range and not as a C string, so a zero byte inside it does
            // not cut it short.
            const std::vector<char>& data = response->getData();
            replies->push_back({ response->getRequest()->getTag(), response->getCode(),
                response->isSucceeded(), std::string(data.begin(), data.end()), response->getErrorText() });
        });
    return request;
}

// Compares whole lines such as "X-Own: yes" exactly, so a header sent with other case or spacing
// does not count as found. The echo must hold a "headers" array, which the fallback in echoOf()
// also supplies.
bool httpClientTestHasHeader(const rapidjson::Value& echo, const std::string& line)
{
    for (const rapidjson::Value& header : echo["headers"].GetArray())
        if (header.GetString() == line)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- scripted transport

TEST(HttpClientScripted, RepliesArriveInSendOrderOnTheSchedulerWithoutAThread)
{
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    // The reference is taken before the pointer is moved into the client; afterwards it is the
    // test's only way to reach the transport, and it is good only while the client lives.
    wrappers::ScriptedTransport& transport = *owned;
    WHttpClient client(scheduler, std::move(owned));
    // Replies are handed out in the order they were queued, so "one" gets the 200, "two" the 404
    // and "three" the failed connection.
    transport.queueReply({ 200, "first", "" });
    transport.queueReply({ 404, "missing", "" });
    transport.queueReply({ -1, "", "Could not connect" });

    std::vector<HttpClientTestReply> replies;
    client.send(httpClientTestRequest(Type::Get, "https://a.example/1", "one", &replies));
    client.send(httpClientTestRequest(Type::Post, "https://a.example/2", "two", &replies));
    client.send(httpClientTestRequest(Type::Delete, "https://a.example/3", "three", &replies));
    // A null request must leave no trace: the count further down stays at three, not four.
    client.send(nullptr);
    // Never during send: the caller's frame finishes before any callback runs.
    EXPECT_TRUE(replies.empty());
    // With the scripted transport no worker thread runs, which is why a single update() delivers
    // everything and the test needs no waiting or polling.
    EXPECT_FALSE(client.isWorkerStarted());
    scheduler.update(0.0f);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].tag, "one");
    EXPECT_TRUE(replies[0].succeeded);
    EXPECT_EQ(replies[0].body, "first");
    EXPECT_EQ(replies[1].tag, "two");
    EXPECT_EQ(replies[1].code, 404);
    EXPECT_FALSE(replies[1].succeeded);
    // A 404 is a completed exchange: it does not count as succeeded, yet it keeps its body and has
    // no error text. The text is for the -1 case, where no HTTP status came back.
    EXPECT_EQ(replies[1].errorText, "");
    EXPECT_EQ(replies[1].body, "missing");
    EXPECT_EQ(replies[2].code, -1);
    EXPECT_EQ(replies[2].errorText, "Could not connect");
    // A second frame shows that delivered replies have left the queue and are not handed out
    // again.
    scheduler.update(0.0f);
    EXPECT_EQ(replies.size(), 3u);
}

TEST(HttpClientScripted, UnsetIsNotTransferredAndOversizedBodiesFail)
{
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    wrappers::ScriptedTransport& transport = *owned;
    WHttpClient client(scheduler, std::move(owned));
    // The two sides of the limit: one byte too many, then exactly the limit. Their order matters,
    // because they go to the "over" and "limit" requests in turn.
    transport.queueReply({ 200, std::string(wrappers::HttpTransport::kMaxBodyBytes + 1, 'x'), "" });
    transport.queueReply({ 200, std::string(wrappers::HttpTransport::kMaxBodyBytes, 'x'), "" });

    std::vector<HttpClientTestReply> replies;
    client.send(httpClientTestRequest(Type::Unset, "https://a.example/", "unset", &replies));
    client.send(httpClientTestRequest(Type::Get, "https://a.example/", "over", &replies));
    client.send(httpClientTestRequest(Type::Get, "https://a.example/", "limit", &replies));
    scheduler.update(0.0f);
    ASSERT_EQ(replies.size(), 3u);
    // Three callbacks but two transfers: the unset request was answered with -1 without using up a
    // queued reply. Had it taken one, "over" would have received the body of allowed size and the
    // checks below would fail.
    EXPECT_EQ(transport.getSent().size(), 2u);
    EXPECT_EQ(replies[0].code, -1);
    EXPECT_EQ(replies[0].body, "");
    // The transport's 200 is replaced by -1 and the body is dropped whole, not cut to the limit,
    // so a caller cannot mistake part of a reply for a full one.
    EXPECT_EQ(replies[1].code, -1);
    EXPECT_EQ(replies[1].errorText, "reply too large");
    EXPECT_EQ(replies[1].body, "");
    EXPECT_TRUE(replies[2].succeeded);
}

TEST(HttpClientScripted, ACallbackEmptiedBeforeDeliveryIsNotCalled)
{
    // The start menu's news feed: a Get tagged "newsfeed" whose window may close first.
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    // The reply is made from the request and ends in its URL. Both requests carry the same tag, so
    // the URL is what tells which of them was delivered.
    owned->setResponder([](const wrappers::ScriptedTransport::Sent& sent) {
        return wrappers::ScriptedTransport::Reply { 200, "{\"latest_id\":3,\"popup_id\":1} " + sent.url, "" };
    });
    WHttpClient client(scheduler, std::move(owned));
    std::vector<HttpClientTestReply> replies;
    auto closed = httpClientTestRequest(Type::Get, "https://news.example/feed", "newsfeed", &replies);
    auto open = httpClientTestRequest(Type::Get, "https://news.example/feed2", "newsfeed", &replies);
    client.send(closed);
    client.send(open);
    // Cleared after send() and before update(): the test passes only if the client looks at the
    // request's callback at delivery time instead of using one remembered from send().
    closed->setCallback(nullptr);
    scheduler.update(0.0f);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].tag, "newsfeed");
    EXPECT_EQ(replies[0].body, "{\"latest_id\":3,\"popup_id\":1} https://news.example/feed2");
    // Only the test's own pointer is left, so the client let go of the request even though there
    // was nothing to call.
    EXPECT_EQ(closed.use_count(), 1);
}

TEST(HttpClientScripted, ClientGoneBeforeDeliveryCallsNothingAndFreesTheRequests)
{
    engine::Scheduler scheduler;
    std::vector<HttpClientTestReply> replies;
    // A weak pointer watches the request without keeping it alive.
    std::weak_ptr<WHttpRequest> sent;
    {
        auto owned = std::make_unique<wrappers::ScriptedTransport>();
        owned->queueReply({ 200, "late", "" });
        // Declared inside the block, so the client is destroyed at the closing brace with the
        // reply still undelivered, while the scheduler and the reply list live on.
        WHttpClient client(scheduler, std::move(owned));
        auto request = httpClientTestRequest(Type::Get, "https://a.example/", "late", &replies);
        sent = request;
        client.send(std::move(request));
    }
    // The request was moved into send(), so the test holds no reference. Expiry means that neither
    // the dead client nor a task left in the scheduler still owns it.
    EXPECT_TRUE(sent.expired());
    // A delivery left behind in the scheduler would run here, after its client is gone.
    scheduler.update(0.0f);
    EXPECT_TRUE(replies.empty());
}

// ---------------------------------------------------------------- libcurl against the loopback server

class HttpClientLoopback : public testsupport::HttpTestRig
{
protected:
    // Sends the requests and waits for every reply.
    std::vector<HttpClientTestReply> exchange(const std::vector<std::shared_ptr<WHttpRequest>>& requests)
    {
        // The callbacks below write into this local list, so the requests are pumped to completion
        // before it is returned.
        std::vector<HttpClientTestReply> replies;
        for (const std::shared_ptr<WHttpRequest>& request : requests) {
            // Replaces whatever callback the request had, which is why callers pass requests built
            // with a null list.
            request->setCallback([&replies](WHttpClient*, WHttpResponse* response) {
                const std::vector<char>& data = response->getData();
                replies.push_back(
                    { response->getRequest()->getTag(), response->getCode(), response->isSucceeded(),
                        std::string(data.begin(), data.end()), response->getErrorText() });
            });
            client->send(request);
        }
        // An EXPECT, since GoogleTest's ASSERT macros work only in functions returning void. After
        // a timeout the failure is recorded and the list comes back shorter than the requests.
        EXPECT_TRUE(pumpUntil([&] { return replies.size() >= requests.size(); }));
        return replies;
    }
    HttpClientTestReply exchangeOne(const std::shared_ptr<WHttpRequest>& request)
    {
        std::vector<HttpClientTestReply> replies = exchange({ request });
        // With no reply the caller gets the default, whose code 0 fails its checks, instead of an
        // access past the end of an empty list.
        return replies.empty() ? HttpClientTestReply() : replies[0];
    }
    // What the echo path saw of the request.
    rapidjson::Document echoOf(const std::shared_ptr<WHttpRequest>& request)
    {
        const HttpClientTestReply reply = exchangeOne(request);
        rapidjson::Document echo;
        echo.Parse(reply.body.c_str());
        EXPECT_EQ(reply.code, 200) << reply.errorText;
        // When the reply was not a JSON object, empty arrays take its place, so that header
        // searches and list sizes still have something to read. The test has already been marked
        // as failed if the code was not 200.
        if (!echo.IsObject())
            echo.Parse("{\"headers\":[],\"fields\":[],\"files\":[]}");
        return echo;
    }
};

TEST_F(HttpClientLoopback, BackToBackRequestsRunAndCallBackInOrderOneDeliveryEach)
{
    std::vector<std::string> order;
    int deliveriesInFrame = 0;
    int mostInOneCall = 0;
    std::vector<std::shared_ptr<WHttpRequest>> requests;
    for (const char* tag : { "first", "second" }) {
        auto request = httpClientTestRequest(Type::Get, server().url("/echo"), tag, nullptr);
        // The callback is set before send(), because from then on the transfer may finish at any
        // moment. It writes to locals by reference, which works because delivery happens inside
        // the pumping below.
        request->setCallback([&](WHttpClient*, WHttpResponse* response) {
            order.push_back(response->getRequest()->getTag());
            ++deliveriesInFrame;
            EXPECT_EQ(response->getCode(), 200);
        });
        requests.push_back(request);
        client->send(request);
    }
    // Checked before any pumping: with the libcurl transport it is send() that starts the worker,
    // unlike in the scripted tests.
    EXPECT_TRUE(client->isWorkerStarted());
    EXPECT_TRUE(pumpUntil([&] {
        mostInOneCall = std::max(mostInOneCall, deliveriesInFrame);
        deliveriesInFrame = 0;
        return order.size() >= 2;
    }));
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(requestsOf("/echo"), 2);
    // Each queued delivery hands over one reply; none is called twice.
    for (int frame = 0; frame < 5; ++frame)
        scheduler.update(0.0f);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(HttpClientLoopback, AnEmptyCallbackIsPerformedAndReleased)
{
    // With no callback there is no direct sign that the request finished, so its release is
    // watched through a weak pointer.
    std::weak_ptr<WHttpRequest> silent;
    {
        auto request = httpClientTestRequest(Type::Get, server().url("/echo"), "silent", nullptr);
        silent = request;
        client->send(std::move(request));
    }
    // Serves as a marker: requests run in the order they were sent, so once this reply is in, the
    // silent request before it has been dealt with.
    const HttpClientTestReply after
        = exchangeOne(httpClientTestRequest(Type::Get, server().url("/echo"), "after", nullptr));
    EXPECT_EQ(after.code, 200);
    // Counts the silent request too, which shows that it went over the wire and was not skipped
    // for want of a callback.
    EXPECT_EQ(requestsOf("/echo"), 2);
    EXPECT_TRUE(silent.expired());
}

TEST_F(HttpClientLoopback, BodiesAndFormsArriveAsSent)
{
    // A Post with an empty body sends length 0.
    rapidjson::Document empty = echoOf(httpClientTestRequest(Type::Post, server().url("/echo"), "", nullptr));
    EXPECT_STREQ(empty["method"].GetString(), "POST");
    // The echo reports the header as text and the body it read as a number. Checking both shows
    // that the length was announced as well as that nothing followed.
    EXPECT_STREQ(empty["contentLength"].GetString(), "0");
    EXPECT_EQ(empty["bodyLength"].GetInt(), 0);

    auto put = httpClientTestRequest(Type::Put, server().url("/echo"), "", nullptr);
    // The body is seven characters long, braces and quotes included, which is the bodyLength
    // expected below.
    put->setBody(std::string("{\"a\":1}"));
    put->setHeaders({ "Content-Type: application/json", "X-Own: yes" });
    rapidjson::Document putEcho = echoOf(put);
    EXPECT_STREQ(putEcho["method"].GetString(), "PUT");
    EXPECT_EQ(putEcho["bodyLength"].GetInt(), 7);
    EXPECT_TRUE(httpClientTestHasHeader(putEcho, "X-Own: yes"));
    EXPECT_STREQ(
        echoOf(httpClientTestRequest(Type::Delete, server().url("/echo"), "", nullptr))["method"].GetString(),
        "DELETE");

    // A multipart request without a file sends only its fields, in order.
    auto fields = httpClientTestRequest(Type::MultipartPost, server().url("/echo"), "", nullptr);
    // The names are deliberately not in alphabetical order, so a sorted container on the way would
    // show. The last field has an empty value and must still arrive.
    fields->setMultipartFields({ { "zeta", "1" }, { "alpha", "two words" }, { "mid", "" } });
    // A part name alone makes no file part: neither a buffer nor a path is set, so the echo lists
    // no files.
    fields->setFilePartName("file");
    rapidjson::Document fieldsEcho = echoOf(fields);
    ASSERT_EQ(fieldsEcho["fields"].Size(), 3u);
    EXPECT_STREQ(fieldsEcho["fields"][0][0].GetString(), "zeta");
    EXPECT_STREQ(fieldsEcho["fields"][1][1].GetString(), "two words");
    EXPECT_STREQ(fieldsEcho["fields"][2][0].GetString(), "mid");
    EXPECT_EQ(fieldsEcho["files"].Size(), 0u);

    // A part from memory arrives named "m" as application/octet-stream, byte for byte.
    const std::string bytes("\x00\x01\xff state \r\n--", 14);
    auto memory = httpClientTestRequest(Type::MultipartPost, server().url("/echo"), "", nullptr);
    memory->setMultipartFields({ { "challenge", "c1" } });
    memory->setFilePartName("state");
    memory->setBuffer(bytes.data(), bytes.size());
    rapidjson::Document memoryEcho = echoOf(memory);
    ASSERT_EQ(memoryEcho["files"].Size(), 1u);
    const rapidjson::Value& part = memoryEcho["files"][0];
    EXPECT_STREQ(part["name"].GetString(), "state");
    EXPECT_STREQ(part["filename"].GetString(), "m");
    EXPECT_STREQ(part["contentType"].GetString(), "application/octet-stream");
    EXPECT_EQ(part["size"].GetInt(), 14);
    EXPECT_EQ(memoryEcho["fields"].Size(), 1u);

    // A file part carries the file's own name.
    testsupport::TempDir folder;
    // Ten characters, the size expected below. The server sees only "turn-3.bin", not the folder
    // it was read from.
    testsupport::writeFile(folder.path() / "turn-3.bin", "turn bytes");
    auto file = httpClientTestRequest(Type::MultipartPost, server().url("/echo"), "", nullptr);
    file->setFilePartName("turn");
    file->setFilePath((folder.path() / "turn-3.bin").string());
    rapidjson::Document fileEcho = echoOf(file);
    ASSERT_EQ(fileEcho["files"].Size(), 1u);
    EXPECT_STREQ(fileEcho["files"][0]["filename"].GetString(), "turn-3.bin");
    EXPECT_EQ(fileEcho["files"][0]["size"].GetInt(), 10);
}

TEST_F(HttpClientLoopback, SharedTransferSendsItsListsOnOneConnection)
{
    // The client hands out a raw pointer, used here only while that client exists. Header lists
    // are numbered from 0 in the order they are added, and those numbers are what
    // setHeaderListIndex() takes.
    wrappers::SharedTransfer* shared = client->createSharedTransfer();
    ASSERT_EQ(client->addHeaderList(shared, { "Content-Type: application/json" }), 0u);
    ASSERT_EQ(client->addHeaderList(shared, { "X-List: one", "X-Other: two" }), 1u);

    // Index -1: no custom line, even with the request's own.
    auto none = httpClientTestRequest(Type::Get, server().url("/echo"), "", nullptr);
    none->setSharedTransfer(shared);
    none->setHeaders({ "X-Own: yes" });
    rapidjson::Document noneEcho = echoOf(none);
    EXPECT_FALSE(httpClientTestHasHeader(noneEcho, "X-Own: yes"));
    EXPECT_FALSE(httpClientTestHasHeader(noneEcho, "X-List: one"));

    auto listed = httpClientTestRequest(Type::Post, server().url("/echo"), "", nullptr);
    listed->setSharedTransfer(shared);
    // Index 1 selects the second list. The request's own line is still left out, since on a shared
    // transfer the custom lines come from the chosen list.
    listed->setHeaderListIndex(1);
    listed->setHeaders({ "X-Own: yes" });
    rapidjson::Document listedEcho = echoOf(listed);
    EXPECT_TRUE(httpClientTestHasHeader(listedEcho, "X-List: one"));
    EXPECT_TRUE(httpClientTestHasHeader(listedEcho, "X-Other: two"));
    EXPECT_FALSE(httpClientTestHasHeader(listedEcho, "X-Own: yes"));

    // A multipart request on the shared handle, then a Get: each with its own method and body.
    auto form = httpClientTestRequest(Type::MultipartPost, server().url("/echo"), "", nullptr);
    // The form changes the method and body set on the shared handle. The Get after it must arrive
    // with method GET and no body, so nothing of the form may stay behind.
    form->setSharedTransfer(shared);
    form->setMultipartFields({ { "a", "b" } });
    EXPECT_EQ(echoOf(form)["fields"].Size(), 1u);
    auto get = httpClientTestRequest(Type::Get, server().url("/echo"), "", nullptr);
    get->setSharedTransfer(shared);
    rapidjson::Document getEcho = echoOf(get);
    EXPECT_STREQ(getEcho["method"].GetString(), "GET");
    EXPECT_EQ(getEcho["bodyLength"].GetInt(), 0);

    // Ten more: still the one connection.
    std::vector<std::shared_ptr<WHttpRequest>> ten;
    // The ten requests are handed to exchange() together, so they queue up behind one another on
    // the same handle.
    for (int i = 0; i < 10; ++i) {
        ten.push_back(httpClientTestRequest(Type::Get, server().url("/echo"), std::to_string(i), nullptr));
        ten.back()->setSharedTransfer(shared);
    }
    for (const HttpClientTestReply& reply : exchange(ten))
        EXPECT_EQ(reply.code, 200);
    // The four single requests above (none, listed, form, get) plus these ten make 14, and one
    // connection carried them.
    EXPECT_EQ(requestsOf("/echo"), 14);
    EXPECT_EQ(connections(), 1);
}

TEST_F(HttpClientLoopback, OutcomesReachTheCallerAsCodeAndText)
{
    // A port that refuses: bound, never listening, so no other process takes it meanwhile.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind() lets the system pick a free one.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Reads back which port was picked. The port is in network byte order, hence the ntohs() where
    // the URL is put together.
    socklen_t length = sizeof(address);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string closedUrl = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/echo";

    using Certificate = testsupport::LoopbackServer::Certificate;
    ASSERT_TRUE(server().fault("{\"path\":\"/moved\",\"count\":1,\"redirect\":\"http://127.0.0.1:9/echo\"}"));
    ASSERT_TRUE(
        server().fault("{\"path\":\"/hop\",\"count\":1,\"redirect\":\"" + server().url("/echo") + "\"}"));
    // The body is only two bytes, so the "reply too large" expected for this path can come only
    // from the headers.
    ASSERT_TRUE(server().fault("{\"path\":\"/fat\",\"count\":1,\"body\":\"ok\",\"headerBytes\":70000}"));
    ASSERT_TRUE(server().fault("{\"path\":\"/gone\",\"count\":1,\"drop\":true}"));
    // The same server under another of its names is another host.
    ASSERT_TRUE(server().fault("{\"path\":\"/away\",\"count\":1,\"redirect\":\"https://localhost:"
        + std::to_string(server().port()) + "/echo\"}"));
    // One row per outcome. The label also serves as the request's tag and appears in the failure
    // messages.
    struct Case {
        const char* what;
        std::string url;
        int64_t code;
        const char* errorPart; // null: no error text
        const char* body; // null: not checked
    };
    // The sizes stand on both sides of the limit: 8 * 1024 * 1024 = 8388608 bytes still pass,
    // 9437184 do not. The rows for the closed port, the certificates and plain http also ask for
    // /echo but must fail before a request gets there, so the final count of 1 is the followed
    // redirect alone.
    for (const Case& c : {
             Case { "status 404", server().url("/status/404"), 404, nullptr, "status 404" },
             Case { "status 200", server().url("/status/200"), 200, nullptr, "status 200" },
             Case { "closed port", closedUrl, -1, "connection: ", "" },
             Case { "another authority", server().url("/echo", Certificate::OtherAuthority), -1,
                 "TLS: ", "" },
             Case { "another host", server().url("/echo", Certificate::OtherHost), -1, "TLS: ", "" },
             // A redirect to plain http would carry the session id in clear.
             Case { "redirect to http", server().url("/moved"), 302, "redirect not followed (only https", "" },
             Case { "redirect to https", server().url("/hop"), 200, nullptr, nullptr },
             Case { "redirect to another host", server().url("/away"), 302, "redirect not followed", "" },
             Case { "plain http", "http://127.0.0.1:" + std::to_string(server().port()) + "/echo", -1, "http",
                 "" },
             Case { "9 MiB body", server().url("/bytes/9437184"), -1, "reply too large", "" },
             Case { "8 MiB body", server().url("/bytes/8388608"), 200, nullptr, nullptr },
             Case { "70 KiB of headers", server().url("/fat"), -1, "reply too large", "" },
             Case { "dropped connection", server().url("/gone"), -1, "connection: ", "" },
         }) {
        const HttpClientTestReply reply
            = exchangeOne(httpClientTestRequest(Type::Get, c.url, c.what, nullptr));
        EXPECT_EQ(reply.code, c.code) << c.what << ": " << reply.errorText;
        // Success means a 2xx code. A redirect that was not followed reports its own 302, so it
        // has a real status and an error text and still counts as failed.
        EXPECT_EQ(reply.succeeded, c.code >= 200 && c.code <= 299) << c.what;
        if (c.errorPart) {
            // Only a part of the text is looked for, so the wording after it may vary without
            // failing the row.
            EXPECT_NE(reply.errorText.find(c.errorPart), std::string::npos)
                << c.what << ": " << reply.errorText;
        } else {
            EXPECT_EQ(reply.errorText, "") << c.what;
        }
        if (c.body) {
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on failure
            // and a body here can be megabytes long; the message gives the size instead.
            EXPECT_TRUE(reply.body == c.body) << c.what << ": a body of " << reply.body.size() << " bytes";
        }
    }
    ::close(closed);
    // The refused redirect reached nothing; the other was followed.
    EXPECT_EQ(requestsOf("/echo"), 1);
}

// A redirect answering anything but a GET is never followed, on a handle of its own or on the
// shared one after a GET that followed one (the handle must not keep the GET's choice).
TEST_F(HttpClientLoopback, NoRedirectIsFollowedAfterAPostPutOrDelete)
{
    wrappers::SharedTransfer* shared = client->createSharedTransfer();
    ASSERT_EQ(client->addHeaderList(shared, { "Content-Type: application/json" }), 0u);
    ASSERT_TRUE(
        server().fault("{\"path\":\"/hop\",\"count\":1,\"redirect\":\"" + server().url("/echo") + "\"}"));
    // This GET runs first on the shared handle and does follow its redirect, so the shared cases
    // below start from a handle that was last told to follow.
    auto get = httpClientTestRequest(Type::Get, server().url("/hop"), "get", nullptr);
    get->setSharedTransfer(shared);
    ASSERT_EQ(exchangeOne(get).code, 200);
    // The starting count: it must still be 1 after each case below.
    ASSERT_EQ(requestsOf("/echo"), 1);
    struct Case {
        const char* what;
        Type type;
        int status;
        bool onShared;
    };
    // 307 and 308 keep the method and body, so following one would send the data a second time.
    // After a 302 libcurl by default turns a POST into a GET, so that row would reach /echo in
    // another form; the count catches both.
    for (const Case& c : {
             Case { "POST 307, shared", Type::Post, 307, true },
             Case { "POST 308, shared", Type::Post, 308, true },
             Case { "multipart 308, shared", Type::MultipartPost, 308, true },
             Case { "POST 302, own handle", Type::Post, 302, false },
             Case { "PUT 307", Type::Put, 307, false },
             Case { "DELETE 308", Type::Delete, 308, false },
         }) {
        // Set again for each case, since the status differs and the fault is given for one request
        // at a time.
        ASSERT_TRUE(server().fault("{\"path\":\"/moved\",\"count\":1,\"redirectStatus\":"
            + std::to_string(c.status) + ",\"redirect\":\"" + server().url("/echo") + "\"}"))
            << c.what;
        auto request = httpClientTestRequest(c.type, server().url("/moved"), c.what, nullptr);
        if (c.onShared) {
            request->setSharedTransfer(shared);
            // The JSON list fits the plain POST only. A multipart body needs its own Content-Type,
            // so it goes without a list.
            request->setHeaderListIndex(c.type == Type::Post ? 0 : -1);
        }
        // The form gets one field, POST and PUT a small JSON body, and DELETE is sent without one.
        if (c.type == Type::MultipartPost)
            request->setMultipartFields({ { "a", "b" } });
        else if (c.type != Type::Delete)
            request->setBody("{}");
        const HttpClientTestReply reply = exchangeOne(request);
        EXPECT_EQ(reply.code, c.status) << c.what;
        EXPECT_FALSE(reply.succeeded) << c.what;
        // The text up to "(never" tells this refusal from the "(only https" one, which is about
        // the target's scheme and not the method.
        EXPECT_NE(reply.errorText.find("redirect not followed (never"), std::string::npos)
            << c.what << ": " << reply.errorText;
        EXPECT_EQ(requestsOf("/echo"), 1) << c.what << ": the redirect was followed";
    }
}

TEST_F(HttpClientLoopback, DestroyingTheClientStopsATransferInFlightAndCallsNothing)
{
    ASSERT_TRUE(
        server().fault("{\"path\":\"/slow\",\"count\":1,\"delay\":30,\"status\":200,\"body\":\"late\"}"));
    bool called = false;
    auto request = httpClientTestRequest(Type::Get, server().url("/slow"), "", nullptr);
    // The flag is a local declared before the request, so it outlives the client and a stray call
    // would still be recorded.
    request->setCallback([&called](WHttpClient*, WHttpResponse*) { called = true; });
    client->send(request);
    // Waits until the server has seen the request. Without this the client might be destroyed
    // while the request is still queued, and no running transfer would be tested.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("/slow") == 1; }));
    const auto start = std::chrono::steady_clock::now();
    // reset() returns once the destructor is done, so the time measured includes any waiting for
    // the worker.
    client.reset();
    // The reply is 30 s away: well under it means the transfer was stopped, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The scheduler belongs to the rig and outlives the client; a delivery left in it would run in
    // these frames.
    for (int frame = 0; frame < 5; ++frame)
        scheduler.update(0.0f);
    EXPECT_FALSE(called);
    // send() was given a copy of the pointer, so a count of 1 means the client and its worker have
    // dropped theirs.
    EXPECT_EQ(request.use_count(), 1);
}

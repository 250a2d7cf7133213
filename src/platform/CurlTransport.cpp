/*
 * Runs one HTTP exchange at a time through libcurl and turns the outcome into a response with a
 * code, a success flag and an error text. perform picks a kept or a fresh handle, sets its
 * options, sends the request, follows permitted redirects itself and then detaches or frees what
 * it lent to libcurl. Callbacks collect the body and headers within limits, and route socket
 * creation and closing through the transport. abort may come from another thread: the atomic flag
 * and the locked socket set are what the two threads share.
 */
#include "platform/CurlTransport.h"

#include <curl/curl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace wrappers
{

namespace
{

// libcurl may write up to CURL_ERROR_SIZE bytes into errorBuffer_, which has 256.
static_assert(CURL_ERROR_SIZE <= 256, "the error buffer holds libcurl's longest message");

// One handle kept between transfers, with the header lists built for it.
class CurlSharedHandle : public SharedTransfer::Handle
{
public:
    CurlSharedHandle()
        : curl(curl_easy_init())
    {
    }
    ~CurlSharedHandle() override
    {
        // The handle goes before the lists, because libcurl keeps only a pointer to the list it
        // was given.
        if (curl)
            curl_easy_cleanup(curl);
        for (curl_slist* list : lists)
            curl_slist_free_all(list);
    }
    CURL* curl;
    // Owned here; a request names its list by its position, so lists are only appended while the
    // handle lives.
    std::vector<curl_slist*> lists;
};

// What the callbacks of one transfer fill.
struct CurlTransferState {
    CurlTransport* transport;
    WHttpResponse* response;
    // Tells a transfer stopped by a size limit from other failures, as libcurl reports only a
    // write error.
    bool tooLarge = false;
};

size_t curlTransportOnBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<CurlTransferState*>(user);
    const size_t bytes = size * count;
    std::vector<char>& body = state->response->data();
    // Comparing with the room left avoids a sum that could overflow. With 10 bytes of room, a
    // piece of 10 is kept and one of 11 stops the transfer.
    if (bytes > HttpTransport::kMaxBodyBytes - body.size()) {
        state->tooLarge = true;
        // Taking fewer bytes than offered makes libcurl fail the transfer.
        return 0;
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

size_t curlTransportOnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<CurlTransferState*>(user);
    const size_t bytes = size * count;
    std::vector<char>& headers = state->response->headerData();
    // Headers have their own limit, counted apart from the body.
    if (bytes > HttpTransport::kMaxHeaderBytes - headers.size()) {
        state->tooLarge = true;
        return 0;
    }
    headers.insert(headers.end(), data, data + bytes);
    return bytes;
}

int curlTransportOnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result makes libcurl give up the transfer.
    return static_cast<CurlTransport*>(user)->isAborted() ? 1 : 0;
}

curl_socket_t curlTransportOnOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    const int socket = static_cast<CurlTransport*>(user)->openSocket(
        address->family, address->socktype, address->protocol);
    return socket < 0 ? CURL_SOCKET_BAD : socket;
}

int curlTransportOnCloseSocket(void* user, curl_socket_t socket)
{
    static_cast<CurlTransport*>(user)->closeSocket(socket);
    return 0;
}

// An empty body still needs a pointer: without one libcurl would read the body from the
// standard input.
const char kEmptyBody[] = "";

// Redirects a GET may take in a row.
constexpr int kCurlMaxRedirects = 5;

// The kind of a failed transfer, for the text the player reads.
const char* curlFailureKind(CURLcode code)
{
    // Certificate and handshake failures share one prefix and timeouts have another; whatever is
    // not listed counts as a connection failure.
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpTransport::kTlsPrefix;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpTransport::kTimeOutPrefix;
    default:
        return HttpTransport::kConnectionPrefix;
    }
}

// A part of an address as libcurl reads it, lower case; empty when it has none.
std::string curlUrlPart(const std::string& url, CURLUPart which)
{
    std::string text;
    CURLU* parsed = curl_url();
    char* part = nullptr;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
        && curl_url_get(parsed, which, &part, CURLU_DEFAULT_PORT) == CURLUE_OK && part) {
        text = part;
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    }
    // Both frees accept null, so the failure paths need no branch of their own.
    curl_free(part);
    curl_url_cleanup(parsed);
    return text;
}

// Only an https address on the same host and port: a redirect elsewhere would take the
// session id in the path with it.
bool curlRedirectAllowed(const std::string& from, const std::string& to)
{
    // An empty target, from a redirect without a usable location, has no scheme and is refused
    // here.
    if (curlUrlPart(to, CURLUPART_SCHEME) != "https")
        return false;
    // An address that cannot be parsed has an empty host, which must not count as a match.
    const std::string host = curlUrlPart(from, CURLUPART_HOST);
    return !host.empty() && host == curlUrlPart(to, CURLUPART_HOST)
        && curlUrlPart(from, CURLUPART_PORT) == curlUrlPart(to, CURLUPART_PORT);
}

bool curlIsRedirect(long status)
{
    // Other 3xx codes, such as 304, are handed to the caller as ordinary answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

CurlTransport::CurlTransport()
{
    // The global setup is done once per process, however many transports are made.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransport::~CurlTransport() = default;

std::unique_ptr<SharedTransfer::Handle> CurlTransport::createHandle()
{
    return std::make_unique<CurlSharedHandle>();
}

bool CurlTransport::prepareHeaderList(SharedTransfer::Handle* handle, const std::vector<std::string>& lines)
{
    // A handle of another transport's type cannot hold libcurl lists.
    auto* shared = dynamic_cast<CurlSharedHandle*>(handle);
    if (!shared)
        return false;
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        // On failure the append returns null and leaves the old list alone, so the old head is
        // kept until the result is known.
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            return false;
        }
        list = longer;
    }
    // The first prepared list gets index 0, the next 1; a failed one takes no index.
    shared->lists.push_back(list);
    return true;
}

int CurlTransport::openSocket(int family, int type, int protocol)
{
    std::lock_guard<std::mutex> lock(socketsMutex_);
    // Checked under the lock: a socket is either refused here or already in the set when abort
    // walks it.
    if (aborted_)
        return -1;
    // Close-on-exec keeps the connection from leaking into programs the process starts.
    const int socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket >= 0)
        sockets_.insert(socket);
    return socket;
}

void CurlTransport::closeSocket(int socket)
{
    // Erasing and closing under one lock keeps abort from shutting down a number the system has
    // already given to something else.
    std::lock_guard<std::mutex> lock(socketsMutex_);
    sockets_.erase(socket);
    ::close(socket);
}

void CurlTransport::abort()
{
    // Set before the lock is taken, so that a socket opened after the walk below is refused. It is
    // not cleared again, so the transport stays stopped.
    aborted_ = true;
    std::lock_guard<std::mutex> lock(socketsMutex_);
    // The socket stays open (libcurl closes it), so its number cannot be reused meanwhile;
    // a wait on it ends at once.
    for (int socket : sockets_)
        ::shutdown(socket, SHUT_RDWR);
}

void CurlTransport::perform(
    const WHttpRequest& request, const TransferSettings& settings, WHttpResponse& response)
{
    using Type = WHttpRequest::Type;
    const Type type = request.getType();
    const bool onShared = usesSharedHandle(request);
    // A handle that is not a libcurl one falls back to a fresh handle, which takes its headers
    // from the request itself.
    auto* shared
        = onShared ? dynamic_cast<CurlSharedHandle*>(request.getSharedTransfer()->getHandle()) : nullptr;
    CURL* curl = shared ? shared->curl : curl_easy_init();
    if (!curl) {
        response.setErrorText("could not make a transfer handle");
        return;
    }
    // Clears the message of an earlier transfer, which would otherwise be reported for this one.
    errorBuffer_[0] = '\0';
    CurlTransferState state { this, &response };
    curl_slist* ownHeaders = nullptr;
    curl_mime* form = nullptr;

    CURLcode set = CURLE_OK;
    // The first failure sticks: later options are skipped, nothing is sent, and that code is
    // reported at the end.
    auto option = [&](CURLoption name, auto value) {
        if (set == CURLE_OK)
            set = curl_easy_setopt(curl, name, value);
    };
    option(CURLOPT_ERRORBUFFER, errorBuffer_);
    option(CURLOPT_TIMEOUT, settings.timeoutSeconds);
    option(CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    option(CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host.
    option(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caBundlePath.empty())
        option(CURLOPT_CAINFO, settings.caBundlePath.c_str());
    // A transfer slower than the byte limit for this many seconds is ended, and libcurl reports it
    // as a timeout.
    option(CURLOPT_LOW_SPEED_TIME, settings.stallSeconds);
    option(CURLOPT_LOW_SPEED_LIMIT, settings.stallBytesPerSecond);
    // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
    option(CURLOPT_NOSIGNAL, 1L);
    option(CURLOPT_ACCEPT_ENCODING, "");
    // A redirect to plain http would carry the session id in clear.
    option(CURLOPT_PROTOCOLS_STR, "https");
    option(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // libcurl follows nothing: the shared handle would otherwise keep a GET's choice for the
    // POSTs after it. A GET's redirects are followed below, the others never.
    option(CURLOPT_FOLLOWLOCATION, 0L);
    // The progress callback and the socket callbacks let the client's teardown stop a transfer.
    option(CURLOPT_NOPROGRESS, 0L);
    option(CURLOPT_XFERINFOFUNCTION, &curlTransportOnProgress);
    option(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    option(CURLOPT_OPENSOCKETFUNCTION, &curlTransportOnOpenSocket);
    option(CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
    option(CURLOPT_CLOSESOCKETFUNCTION, &curlTransportOnCloseSocket);
    option(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));

    if (shared) {
        // An index outside the prepared lists gives null, which also removes the list left by the
        // previous request.
        const int32_t index = request.getHeaderListIndex();
        curl_slist* list = index >= 0 && static_cast<size_t>(index) < shared->lists.size()
            ? shared->lists[static_cast<size_t>(index)]
            : nullptr;
        option(CURLOPT_HTTPHEADER, list);
    } else {
        for (const std::string& line : request.getHeaders()) {
            curl_slist* longer = curl_slist_append(ownHeaders, line.c_str());
            if (!longer) {
                set = CURLE_OUT_OF_MEMORY;
                break;
            }
            ownHeaders = longer;
        }
        option(CURLOPT_HTTPHEADER, ownHeaders);
    }

    // libcurl copies the address, but not the body set below, which must stay in the request until
    // the transfer ends.
    option(CURLOPT_URL, request.getUrl().c_str());
    option(CURLOPT_WRITEFUNCTION, &curlTransportOnBody);
    option(CURLOPT_WRITEDATA, static_cast<void*>(&state));
    option(CURLOPT_HEADERFUNCTION, &curlTransportOnHeader);
    option(CURLOPT_HEADERDATA, static_cast<void*>(&state));

    const std::vector<char>& body = request.getBody();
    auto postBody = [&] {
        // The explicit size lets a body contain zero bytes; without it libcurl would measure the
        // body as a C string.
        option(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        option(CURLOPT_POSTFIELDS, body.empty() ? kEmptyBody : body.data());
    };
    switch (type) {
    case Type::Get:
        // A kept handle may still be set up for the previous form or POST; a fresh one starts as a
        // GET.
        if (shared) {
            option(CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
            option(CURLOPT_HTTPGET, 1L);
        }
        break;
    case Type::Post:
        option(CURLOPT_POST, 1L);
        postBody();
        break;
    case Type::Put:
        // This changes only the method word; the POST fields below are what make libcurl send a
        // body.
        option(CURLOPT_CUSTOMREQUEST, "PUT");
        postBody();
        break;
    case Type::Delete:
        option(CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case Type::MultipartPost: {
        // Drops the plain body of an earlier POST before the form takes its place.
        if (shared) {
            option(CURLOPT_POST, 0L);
            option(CURLOPT_POSTFIELDS, static_cast<char*>(nullptr));
            option(CURLOPT_POSTFIELDSIZE, 0L);
        }
        option(CURLOPT_TCP_KEEPALIVE, 1L);
        form = curl_mime_init(curl);
        if (!form && set == CURLE_OK)
            set = CURLE_OUT_OF_MEMORY;
        // Adds to the same sticky error: a null part means out of memory, and fill runs only while
        // nothing has failed.
        auto part = [&](curl_mimepart* added, auto&& fill) {
            if (set == CURLE_OK)
                set = added ? fill(added) : CURLE_OUT_OF_MEMORY;
        };
        // A named pair, not a structured binding: the fuzz build's clang cannot capture those.
        for (const auto& field : request.getMultipartFields())
            part(form ? curl_mime_addpart(form) : nullptr, [&](curl_mimepart* p) {
                CURLcode result = curl_mime_name(p, field.first.c_str());
                return result == CURLE_OK ? curl_mime_data(p, field.second.c_str(), CURL_ZERO_TERMINATED)
                                          : result;
            });
        // A file path wins over a buffer; with neither, the form has only its named fields.
        const bool fromFile = !request.getFilePath().empty();
        if (fromFile || request.getBufferSize() != 0)
            part(form ? curl_mime_addpart(form) : nullptr, [&](curl_mimepart* p) {
                CURLcode result = curl_mime_name(p, request.getFilePartName().c_str());
                if (result == CURLE_OK)
                    result = curl_mime_type(p, "application/octet-stream");
                if (result == CURLE_OK && fromFile)
                    result = curl_mime_filedata(p, request.getFilePath().c_str());
                if (result == CURLE_OK && !fromFile) {
                    // The bytes are copied into the part. A file name must be set by hand here,
                    // while curl_mime_filedata takes it from the path.
                    result = curl_mime_data(
                        p, request.getBufferData(), static_cast<size_t>(request.getBufferSize()));
                    if (result == CURLE_OK)
                        result = curl_mime_filename(p, "m");
                }
                return result;
            });
        option(CURLOPT_MIMEPOST, form);
        break;
    }
    case Type::Unset:
        // No method was chosen, so the loop below is skipped and the request ends as a failure.
        set = CURLE_BAD_FUNCTION_ARGUMENT;
        break;
    }

    // Starts from the option result, so a setup failure is reported like a failed transfer.
    CURLcode result = set;
    long status = 0;
    bool refusedRedirect = false;
    std::string url = request.getUrl();
    // Hops 0 to 4 may follow a redirect; a redirect answered at hop 5 is refused, so a GET sends
    // six requests at most.
    for (int hops = 0; set == CURLE_OK; ++hops) {
        result = curl_easy_perform(curl);
        status = 0;
        if (result != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK
            || !curlIsRedirect(status))
            break;
        char* target = nullptr;
        // libcurl gives the target as an absolute address in memory the handle owns, so it is
        // copied before the handle is used again.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
        const std::string next = target ? target : "";
        if (type != Type::Get || hops >= kCurlMaxRedirects || !curlRedirectAllowed(url, next)) {
            refusedRedirect = true;
            break;
        }
        // The next target is compared with this one. As each hop keeps host and port, the whole
        // chain stays on the first host.
        url = next;
        // The redirect's own body and headers are dropped, so the size limits start afresh for the
        // next answer.
        response.data().clear();
        response.headerData().clear();
        if (curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) != CURLE_OK)
            break;
    }
    // A transfer that failed or brought no status gets -1, even if a status line had arrived
    // before the failure.
    if (result == CURLE_OK && status > 0)
        response.setCode(status);
    else
        response.setCode(-1);
    // 204 succeeds, while 304 and a refused 302 keep their code but do not.
    response.setSucceeded(response.getCode() >= 200 && response.getCode() <= 299);
    if (refusedRedirect) {
        // The refused redirect's body is discarded; its status code and headers remain.
        response.data() = std::vector<char>();
        response.setErrorText(std::string(kRedirectText)
            + (type == Type::Get ? " (only https on the same host)" : " (never after a POST, PUT or DELETE)"));
    } else if (result != CURLE_OK) {
        // Size limit and abort are tested first, because libcurl's own message would name only the
        // callback that stopped it.
        if (state.tooLarge) {
            // What came is cut short and of no use; its memory goes at once.
            response.data() = std::vector<char>();
            response.headerData() = std::vector<char>();
            response.setErrorText(kTooLargeText);
        } else if (aborted_)
            response.setErrorText("transfer stopped");
        else
            response.setErrorText(
                std::string(curlFailureKind(result)) + (errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result)));
    }

    if (shared) {
        // Nothing of this request may stay reachable from the handle once it is freed.
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, static_cast<char*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
        // Leaves the kept handle as a plain GET, the state that the next request's options build
        // on.
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // The state is a local of this call, so its address must not outlive it in the handle.
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, static_cast<void*>(nullptr));
    } else {
        // The handle is freed before the form and header list it points to.
        curl_easy_cleanup(curl);
    }
    if (form)
        curl_mime_free(form);
    if (ownHeaders)
        curl_slist_free_all(ownHeaders);
}

} // namespace wrappers

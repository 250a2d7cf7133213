/*
 * Records each request and then answers it at once from memory, on the calling thread. Queued
 * replies go before the responder, and failures take the same form whether they come from an
 * abort, a missing reply or an oversized body.
 */
#include "platform/ScriptedTransport.h"

namespace wrappers
{

void ScriptedTransport::perform(const WHttpRequest& request, const TransferSettings&, WHttpResponse& response)
{
    Sent sent;
    sent.type = request.getType();
    sent.url = request.getUrl();
    sent.body.assign(request.getBody().begin(), request.getBody().end());
    sent.headerLines = headerLinesOf(request);
    sent.onSharedHandle = usesSharedHandle(request);
    sent.fields = request.getMultipartFields();
    sent.filePartName = request.getFilePartName();
    sent.filePath = request.getFilePath();
    if (request.getBufferData())
        sent.fileBytes.assign(request.getBufferData(), static_cast<size_t>(request.getBufferSize()));
    // Recorded before an answer is chosen, so requests that fail or come after an abort are listed
    // too.
    sent_.push_back(sent);

    Reply reply;
    if (aborted_) {
        reply = { -1, "", "transfer stopped" };
    } else if (!replies_.empty()) {
        // Each queued reply serves one request.
        reply = std::move(replies_.front());
        replies_.pop_front();
    } else if (responder_) {
        reply = responder_(sent);
    } else {
        reply = { -1, "", "no scripted reply" };
    }
    // The same bound as on the network.
    if (reply.body.size() > kMaxBodyBytes)
        reply = { -1, "", kTooLargeText };
    // Every negative status is reported as -1, with a fallback text if none was given.
    if (reply.code < 0) {
        response.setCode(-1);
        response.setErrorText(reply.errorText.empty() ? "transfer failed" : reply.errorText);
        return;
    }
    response.setCode(reply.code);
    response.data().assign(reply.body.begin(), reply.body.end());
    response.setSucceeded(reply.code >= 200 && reply.code <= 299);
}

} // namespace wrappers

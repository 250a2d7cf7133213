/*
 * Decides from a request's type and shared transfer which handle and header lines apply;
 * headerLinesOf builds on usesSharedHandle, so the two agree.
 */
#include "platform/HttpTransport.h"

namespace wrappers
{

bool HttpTransport::usesSharedHandle(const WHttpRequest& request)
{
    using Type = WHttpRequest::Type;
    const Type type = request.getType();
    return request.getSharedTransfer()
        && (type == Type::Get || type == Type::Post || type == Type::MultipartPost);
}

std::vector<std::string> HttpTransport::headerLinesOf(const WHttpRequest& request)
{
    if (!usesSharedHandle(request))
        return request.getHeaders();
    const std::vector<std::string>* list
        = request.getSharedTransfer()->getHeaderList(request.getHeaderListIndex());
    // An index without a list sends no lines, not the request's own.
    return list ? *list : std::vector<std::string>();
}

} // namespace wrappers

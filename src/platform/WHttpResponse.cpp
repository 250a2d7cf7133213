/*
 * Builds a reply that counts as failed, with status -1, until filled.
 */
#include "platform/WHttpResponse.h"

namespace wrappers
{

WHttpResponse::WHttpResponse(std::shared_ptr<WHttpRequest> request)
    : request_(std::move(request))
{
}

} // namespace wrappers

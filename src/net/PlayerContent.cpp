#include "net/PlayerContent.h"

namespace net
{

void PlayerContent::listSyncedFiles()
{
    if (listPending_)
        return;
    listPending_ = true;
    ++listRequests_;
}

} // namespace net

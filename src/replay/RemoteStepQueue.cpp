#include "replay/RemoteStepQueue.h"

namespace replay
{

RemoteStepQueue::RemoteStepQueue(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

} // namespace replay

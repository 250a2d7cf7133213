// The opponent's steps of a network game, fetched from the server and kept by
// step index until the replay system replays them. Built once by the
// composition root and handed to the replay system.
#pragma once

namespace staticmodel
{
class WeaponSpecManager;
}

namespace replay
{

class RemoteStepQueue
{
public:
    // The weapons decode the orders of the steps.
    explicit RemoteStepQueue(staticmodel::WeaponSpecManager& weapons);
    RemoteStepQueue(const RemoteStepQueue&) = delete;
    RemoteStepQueue& operator=(const RemoteStepQueue&) = delete;

private:
    [[maybe_unused]] staticmodel::WeaponSpecManager& weapons_;
};

} // namespace replay

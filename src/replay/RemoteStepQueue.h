// The opponent's steps of a network game, fetched from the server and kept by
// step index until the replay system replays them. Built once by the
// composition root and handed to the replay system.
#pragma once

#include "net/StepMessage.h"
#include "orders/OrderMessage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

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

    // Decodes one step's bytes and keeps the message under its index; a step
    // received again replaces the stored one. False, with a warning naming the
    // step and nothing kept, when the bytes hold no valid order message.
    bool store(int32_t step, const uint8_t* bytes, size_t size);
    // Stores the steps of one poll in the order given, so the last copy of a step wins; a step
    // that does not decode is skipped. The number stored.
    size_t store(const std::vector<net::StepMessage>& steps);
    // The step's message, or null. Valid until the step is replaced or the queue cleared.
    const orders::OrderMessage* find(int32_t step) const;
    void clear();

private:
    staticmodel::WeaponSpecManager& weapons_;
    std::map<int32_t, orders::OrderMessage> steps_;
};

} // namespace replay

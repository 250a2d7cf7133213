// One local step waiting in net::Client's outgoing queue: the encoded order message (the 8-byte
// state-hash header, then the order) of the challenge that was open when it was queued.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace net
{

class Challenge;

struct OutgoingStep {
    std::shared_ptr<Challenge> challenge;
    std::vector<uint8_t> message;
    int32_t stepIndex = 0;
};

} // namespace net

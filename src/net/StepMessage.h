// One of the opponent's steps as a poll of the server returned it: its index and the encoded
// order message decoded from Base64 (at least one byte). Handed to replay::RemoteStepQueue.
#pragma once

#include <cstdint>
#include <vector>

namespace net
{

struct StepMessage {
    int32_t stepIndex = 0;
    std::vector<uint8_t> content;
};

} // namespace net

// Steps of one challenge sent in one "GameMessage/send" call and kept, built once, until the
// server acknowledges them. The content holds one record per step, in queue order: the step
// index (4 bytes) and the message length (2 bytes), little-endian, then the message.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace net
{

class Challenge;

struct OutgoingStepBatch {
    std::shared_ptr<Challenge> challenge;
    std::vector<char> content;
    // The steps it carries, for the log lines.
    int32_t stepCount = 0;
};

} // namespace net

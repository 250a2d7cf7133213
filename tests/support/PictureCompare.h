// Compares two pictures of the same size for the picture tests: rendering may differ
// slightly between drivers, so tests bound the mean difference and the share of
// pixels that differ clearly, instead of asking for equal bytes.
#pragma once

#include "engine/Image.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport
{

struct PictureDifference {
    double meanAbsolute = 0; // per channel, 0..255
    double farPixelShare = 0; // share of pixels off by more than 24 in some channel
};

inline PictureDifference comparePictures(const engine::Image& a, const engine::Image& b)
{
    PictureDifference d;
    const auto& pa = a.getData();
    const auto& pb = b.getData();
    if (pa.size() != pb.size() || pa.empty()) {
        d.meanAbsolute = d.farPixelShare = 1e9;
        return d;
    }
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int diff = std::abs(int(pa[i + c]) - int(pb[i + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 24)
            ++far;
    }
    d.meanAbsolute = sum / static_cast<double>(pa.size());
    d.farPixelShare = static_cast<double>(far) / static_cast<double>(pa.size() / 4);
    return d;
}

} // namespace testsupport

// The numbers of a fixed-size JSON array (a position, a facing, a velocity)
// gathered as floats while the array is read. A value starts with all elements
// at 0, so a short array leaves the missing ones at 0; a surplus element is
// refused rather than written past the end.
#pragma once

#include "components/ComponentValues.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace components
{

template <size_t N> struct FloatBuffer {
    // Empties the buffer for the next array.
    void clear()
    {
        values.fill(0.0f);
        count = 0;
    }
    // Appends the number; false with the refusal's message when the array is
    // already full or the number does not fit a float. what names the array.
    bool add(double value, std::string_view what, std::string& error)
    {
        if (count >= N) {
            error = surplusElementMessage(what, N);
            return false;
        }
        if (!toFloat32(value, values[count])) {
            error = outOfRangeMessage(what, value);
            return false;
        }
        ++count;
        return true;
    }

    std::array<float, N> values {};
    size_t count = 0;
};

} // namespace components

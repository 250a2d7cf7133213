// The geometry of one losses meter of the in-game interface, from an element of
// "lossesMeters" in "data/mod.json": the arc's radius and its start and end
// angles in degrees. Entry 0 serves the friendly meter, entry 1 the enemy's.
#pragma once

#include <rapidjson/fwd.h>
#include <vector>

namespace staticmodel
{

class LossesMeterArc
{
public:
    // element must be an object (else ModDataError); a key that is missing or
    // not a number keeps its default.
    explicit LossesMeterArc(const rapidjson::Value& element);

    // One meter per element of a "lossesMeters" value that is an array; empty
    // for null or any other value.
    static std::vector<LossesMeterArc> readList(const rapidjson::Value* value);

    float getRadius() const { return radius_; }
    float getStartAngle() const { return startAngle_; }
    float getEndAngle() const { return endAngle_; }

private:
    float radius_ = 50.0f;
    float startAngle_ = 0.0f;
    float endAngle_ = 180.0f;
};

} // namespace staticmodel

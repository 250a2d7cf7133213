// The 3-D particle scripts of the art are not supported: the loader reports that it
// cannot load them (a null result and a warning), so callers fall back to their 2-D or
// frame-animation effects. The class keeps the calls such callers make.
#pragma once

#include "engine/Node.h"

#include <string>

namespace engine
{

class ParticleSystem3D : public Node
{
public:
    // Always null, with a warning naming the script.
    static RefPtr<ParticleSystem3D> create(const std::string& scriptFile);
    static RefPtr<ParticleSystem3D> create(const std::string& scriptFile, const std::string& materialFile);

    void startParticleSystem() { }
    void stopParticleSystem() { }
    int getAliveParticleCount() const { return 0; }

private:
    ParticleSystem3D() = default;
};

} // namespace engine

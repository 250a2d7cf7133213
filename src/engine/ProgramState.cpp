/*
 * Holds the values and extra textures for one program, checking each write against the uniforms
 * the program declares. A caller looks up a location by name and passes it to setUniform or
 * setTexture. The location is an index shared by the program's uniform list and values_. Accepted
 * writes raise the revision, while refused ones are logged and change nothing.
 */
#include "engine/ProgramState.h"

#include "t2d/utils/logger.h"

#include <cstring>

namespace engine
{

RefPtr<ProgramState> ProgramState::create(Program* program)
{
    if (!program) {
        logger_log(3, "ProgramState: no program");
        return nullptr;
    }
    RefPtr<ProgramState> state(new ProgramState());
    state->program_ = RefPtr<Program>(program);
    // One empty slot per uniform, which stays empty until setUniform fills it.
    state->values_.resize(program->getUniforms().size());
    return state;
}

UniformLocation ProgramState::getUniformLocation(const std::string& name) const
{
    UniformLocation location { program_->findUniform(name) };
    if (!location)
        logger_log(
            3, "ProgramState: program '%s' has no uniform '%s'", program_->getName().c_str(), name.c_str());
    return location;
}

bool ProgramState::setUniform(UniformLocation location, const void* data, size_t size)
{
    const auto& uniforms = program_->getUniforms();
    if (!location || static_cast<size_t>(location.index) >= uniforms.size() || !data) {
        logger_log(3, "ProgramState: no uniform at that location in '%s'", program_->getName().c_str());
        return false;
    }
    const UniformInfo& info = uniforms[static_cast<size_t>(location.index)];
    // The type is tested as well because a sampler's size is 0, so a write of zero bytes would
    // pass the size test alone.
    if (info.type == UniformType::Sampler2D || size != info.size) {
        logger_log(3, "ProgramState: uniform '%s' of '%s' takes %zu bytes, not %zu", info.name.c_str(),
            program_->getName().c_str(), info.size, size);
        return false;
    }
    std::vector<uint8_t>& value = values_[static_cast<size_t>(location.index)];
    value.resize(size);
    std::memcpy(value.data(), data, size);
    // Goes up even when the new bytes equal the old ones.
    ++revision_;
    return true;
}

bool ProgramState::setTexture(UniformLocation location, int slot, Texture2D* texture)
{
    const auto& uniforms = program_->getUniforms();
    if (!location || static_cast<size_t>(location.index) >= uniforms.size()
        || uniforms[static_cast<size_t>(location.index)].type != UniformType::Sampler2D) {
        logger_log(
            3, "ProgramState: no texture uniform at that location in '%s'", program_->getName().c_str());
        return false;
    }
    // With MAX_TEXTURE_SLOTS at 8, slots 1 to 7 pass.
    if (slot < 1 || slot >= MAX_TEXTURE_SLOTS) {
        logger_log(3, "ProgramState: texture slot %d refused (1 to %d)", slot, MAX_TEXTURE_SLOTS - 1);
        return false;
    }
    // Null unbinds the slot, but the location must still name a sampler to get this far.
    if (!texture) {
        textures_.erase(slot);
    } else {
        textures_[slot] = TextureBinding { location.index, RefPtr<Texture2D>(texture) };
    }
    ++revision_;
    return true;
}

} // namespace engine

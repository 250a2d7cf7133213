// The uniform values and extra textures one or many drawings use with a program. A state
// may be shared by many sprites, so that one write changes all of them; the renderer
// draws consecutive sprites of the same state and texture together.
#pragma once

#include "engine/Program.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine
{

// Where a uniform lives in a program state; invalid when the program has no such uniform.
struct UniformLocation {
    int index = -1;
    explicit operator bool() const { return index >= 0; }
};

class ProgramState : public Ref
{
public:
    // Null (logged) without a program.
    static RefPtr<ProgramState> create(Program* program);

    Program* getProgram() const { return program_.get(); }
    // Logs when the program has no such uniform.
    UniformLocation getUniformLocation(const std::string& name) const;
    // `size` must be the uniform's size in bytes (4 for a float, 8 for a vec2, 64 for a
    // matrix); false (logged) otherwise.
    bool setUniform(UniformLocation location, const void* data, size_t size);
    // Binds a texture to a sampler uniform on a texture unit (slot 0 is the drawn
    // sprite's own texture, so extra textures take 1 and up).
    bool setTexture(UniformLocation location, int slot, Texture2D* texture);

    // ---- For renderers
    // The value set for each uniform (empty when none was set), by uniform index.
    const std::vector<std::vector<uint8_t>>& getUniformValues() const { return values_; }
    struct TextureBinding {
        int uniform = -1;
        RefPtr<Texture2D> texture;
    };
    // Extra textures by slot.
    const std::map<int, TextureBinding>& getTextures() const { return textures_; }
    // Bumped by every change, so renderers can skip uploads of unchanged values.
    uint64_t getRevision() const { return revision_; }

    static constexpr int MAX_TEXTURE_SLOTS = 8;

private:
    ProgramState() = default;

    RefPtr<Program> program_;
    std::vector<std::vector<uint8_t>> values_;
    std::map<int, TextureBinding> textures_;
    uint64_t revision_ = 0;
};

} // namespace engine

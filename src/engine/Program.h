// A GPU program made from our own GLSL (ES 3.00 / 3.30 bodies without the #version line,
// which the renderer adds for its context). The uniforms are read from the declarations
// in the sources, so program states can be built and checked without a GPU. Programs
// are shared by reference; the renderer compiles one on first use.
#pragma once

#include "engine/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{

enum class UniformType { Float, Vec2, Vec3, Vec4, Mat4, Int, Sampler2D };

struct UniformInfo {
    std::string name;
    UniformType type = UniformType::Float;
    // Bytes of the value (a sampler takes none: its texture is set instead).
    size_t size = 0;
};

// What a renderer keeps for a program it compiled; freed with the program.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
};

class Program : public Ref
{
public:
    // Names of the uniforms every renderer fills in by itself.
    static constexpr const char* MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* TEXTURE0 = "u_tex0";

    // `name` appears in messages. Unknown uniform types are logged and left out.
    static RefPtr<Program> create(
        const std::string& vertexSource, const std::string& fragmentSource, const std::string& name);
    // The default program of textured, vertex-coloured drawing.
    static RefPtr<Program> createDefault();

    const std::string& getName() const { return name_; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    const std::vector<UniformInfo>& getUniforms() const { return uniforms_; }
    // The uniform's index in getUniforms(), -1 when the program has none of that name.
    int findUniform(const std::string& name) const;

    // Which texture channel's zero makes the program draw nothing (alpha zero out),
    // so that a renderer may leave such texels undrawn; None when nothing is known.
    enum class Coverage { None, TextureAlpha, TextureRed };
    void setCoverage(Coverage coverage) { coverage_ = coverage; }
    Coverage getCoverage() const { return coverage_; }
    // The program reads its texture moved down by up to the value of this float uniform
    // (texture units; negative: up), by an amount it works out per pixel: the renderer
    // then knows a texel's coverage only with that reach. False (logged) when the program
    // has no float uniform of that name; an empty name clears it.
    bool setReadShift(const std::string& uniform);
    // The uniform's index in getUniforms(), -1 for none.
    int getReadShiftUniform() const { return readShift_; }

    // A program that draws what this one draws where every texel read has one red value,
    // taking that value from the vertex alpha instead of sampling (this program must then
    // ignore the vertex alpha): the renderer draws the even insides of masks with it, as
    // sampling is most of a pixel's cost on the software renderer. It must declare the
    // same uniforms in the same order, so that a program state's values fit both; one
    // that does not is refused (logged, false).
    bool setEvenVariant(RefPtr<Program> variant);
    Program* getEvenVariant() const { return evenVariant_.get(); }
    // A program that draws what this one draws where each triangle has one vertex colour,
    // taking it flat rather than interpolated (the software renderer interpolates every
    // input pixel by pixel): the renderer draws the trimmed pieces of masks, which are
    // of one colour, with it. Same uniforms as setEvenVariant asks, or refused (logged,
    // false).
    bool setOneColourVariant(RefPtr<Program> variant);
    Program* getOneColourVariant() const { return oneColourVariant_.get(); }

    // ---- For renderers
    GpuProgram* getGpuProgram() const { return gpu_.get(); }
    void setGpuProgram(std::unique_ptr<GpuProgram> gpu) { gpu_ = std::move(gpu); }
    // Set once a compile failed, so the error is logged once and the program skipped.
    bool hasFailed() const { return failed_; }
    void setFailed() { failed_ = true; }

private:
    Program() = default;
    void readUniforms(const std::string& source);
    // The variant declares this program's uniforms in the same order (logged when not).
    bool fitsAsVariant(const Program& variant, const char* what) const;

    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<UniformInfo> uniforms_;
    std::unique_ptr<GpuProgram> gpu_;
    bool failed_ = false;
    Coverage coverage_ = Coverage::None;
    int readShift_ = -1;
    RefPtr<Program> evenVariant_;
    RefPtr<Program> oneColourVariant_;
};

} // namespace engine

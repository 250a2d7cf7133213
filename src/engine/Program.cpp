/*
 * Works out which uniforms a pair of GLSL sources declares, using a plain word scan instead of a
 * GLSL parser. Program::create runs readUniforms on each source, which strips comments, splits the
 * text into words and looks for the word "uniform". The order of discovery fixes each uniform's
 * index. The read shift stores such an index, and a variant is accepted only if its list agrees
 * entry by entry. Nothing here adds to the list once create has returned.
 */
#include "engine/Program.h"

#include "engine/Shaders.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cctype>

namespace engine
{

namespace
{

// Strips comments first, so that a commented-out declaration is not counted as a uniform.
std::string withoutComments(const std::string& source)
{
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n')
                ++i;
            // The inner loop stops on the newline and the outer ++i then skips it, so it is put
            // back here.
            out += '\n';
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            // end + 1 is the closing slash, which the loop's ++i steps over. An unclosed comment
            // swallows the rest of the source.
            i = end == std::string::npos ? source.size() : end + 1;
            // The space keeps apart two words that had only a comment between them.
            out += ' ';
        } else {
            out += source[i];
        }
    }
    return out;
}

// For example, "uniform vec2 u_size;" gives four entries: uniform, vec2, u_size and the semicolon.
// Characters such as commas and dots end a word but are not kept.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before the next word
            // starts.
            word.clear();
            if (c == ';' || c == '[' || c == '{' || c == '}' || c == '(' || c == ')' || c == '=')
                out.push_back(std::string(1, c));
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

// Leaves type and size untouched when the name is not in the table. Sizes are 4 bytes per
// component, so a mat4 is 16 * 4 = 64.
bool typeFromName(const std::string& name, UniformType& type, size_t& size)
{
    struct Entry {
        const char* name;
        UniformType type;
        size_t size;
    };
    static const Entry table[] = { { "float", UniformType::Float, 4 }, { "vec2", UniformType::Vec2, 8 },
        { "vec3", UniformType::Vec3, 12 }, { "vec4", UniformType::Vec4, 16 },
        { "mat4", UniformType::Mat4, 64 }, { "int", UniformType::Int, 4 },
        { "sampler2D", UniformType::Sampler2D, 0 } };
    for (const Entry& e : table)
        if (name == e.name) {
            type = e.type;
            size = e.size;
            return true;
        }
    return false;
}

} // namespace

RefPtr<Program> Program::create(
    const std::string& vertexSource, const std::string& fragmentSource, const std::string& name)
{
    RefPtr<Program> program(new Program());
    program->name_ = name;
    program->vertexSource_ = vertexSource;
    program->fragmentSource_ = fragmentSource;
    // The vertex source goes first, so its uniforms take the lower indices.
    program->readUniforms(vertexSource);
    program->readUniforms(fragmentSource);
    return program;
}

RefPtr<Program> Program::createDefault()
{
    RefPtr<Program> program
        = create(shaders::positionTextureColor_vs, shaders::positionTextureColor_fs, "positionTextureColor");
    // Colour times texture: a texel of alpha zero gives alpha zero.
    if (program)
        program->setCoverage(Coverage::TextureAlpha);
    return program;
}

void Program::readUniforms(const std::string& source)
{
    const std::vector<std::string> w = words(withoutComments(source));
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != "uniform")
            continue;
        size_t j = i + 1;
        while (j < w.size() && (w[j] == "lowp" || w[j] == "mediump" || w[j] == "highp"))
            ++j;
        // Both a type and a name must follow, as w[j] and w[j + 1] are read below.
        if (j + 1 >= w.size())
            break;
        UniformInfo info;
        if (!typeFromName(w[j], info.type, info.size)) {
            logger_log(3, "Program: '%s' declares the uniform '%s' of a type not supported (%s)",
                name_.c_str(), w[j + 1].c_str(), w[j].c_str());
            continue;
        }
        info.name = w[j + 1];
        // Both stages may declare the same uniform.
        if (findUniform(info.name) < 0)
            uniforms_.push_back(info);
    }
}

bool Program::fitsAsVariant(const Program& variant, const char* what) const
{
    const auto& theirs = variant.getUniforms();
    // The sizes are compared first because std::equal steps through uniforms_ for as many entries
    // as the variant has.
    const bool fits = theirs.size() == uniforms_.size()
        && std::equal(theirs.begin(), theirs.end(), uniforms_.begin(),
            [](const UniformInfo& a, const UniformInfo& b) { return a.name == b.name && a.type == b.type; });
    if (!fits)
        logger_log(3, "Program: '%s' does not declare the uniforms of '%s', not taken as its %s variant",
            variant.getName().c_str(), name_.c_str(), what);
    return fits;
}

bool Program::setEvenVariant(RefPtr<Program> variant)
{
    // A null variant skips the check and clears the one set before.
    if (variant && !fitsAsVariant(*variant, "even"))
        return false;
    evenVariant_ = std::move(variant);
    return true;
}

bool Program::setOneColourVariant(RefPtr<Program> variant)
{
    if (variant && !fitsAsVariant(*variant, "one-colour"))
        return false;
    oneColourVariant_ = std::move(variant);
    return true;
}

bool Program::setReadShift(const std::string& uniform)
{
    if (uniform.empty()) {
        readShift_ = -1;
        return true;
    }
    const int index = findUniform(uniform);
    if (index < 0 || uniforms_[static_cast<size_t>(index)].type != UniformType::Float) {
        logger_log(3, "Program: '%s' has no float uniform '%s' to shift its reads by", name_.c_str(),
            uniform.c_str());
        // A refused name leaves the earlier read shift in place.
        return false;
    }
    readShift_ = index;
    return true;
}

int Program::findUniform(const std::string& name) const
{
    for (size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace engine

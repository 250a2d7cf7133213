/*
 * Looks a formation up by name among the kept layouts and, on a miss, loads and checks its JSON
 * file. Loading goes from the file name over the shape of the document to the single figures, and
 * the first failure drops the whole file. Only a complete layout enters the map, so a null result
 * leaves nothing behind.
 */
#include "art/FormationLayoutManager.h"

#include "engine/FileUtils.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>
#include <utility>

namespace
{

const char* const OWNER = "FormationLayoutManager";
const char* const FOLDER = "data/formations/";
// The spacing of floats between 1 and 2, where the forward facing lies: a facing one rounding step
// away still counts as forward.
constexpr float kFacingTolerance = 1.1920929e-7f;

// A member that is absent, or present with the type wanted.
bool absentOr(const rapidjson::Value& object, const char* key, bool (rapidjson::Value::*is)() const)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() || (it->value.*is)();
}

// Null when the figure reads; else the key that is missing or of the wrong type.
const char* readFigure(const rapidjson::Value& value, FormationFigure& figure)
{
    if (!value.IsObject())
        return "figure";
    auto pos = value.FindMember("pos");
    // The size is checked before the elements are read; elements past the third are ignored.
    if (pos == value.MemberEnd() || !pos->value.IsArray() || pos->value.Size() < 3)
        return "pos";
    for (rapidjson::SizeType i = 0; i < 3; ++i)
        if (!pos->value[i].IsNumber())
            return "pos";
    // The optional members may be absent, but one of the wrong type fails the figure, since
    // GetBool and GetDouble below need the matching type.
    for (const char* key : { "rangedcombat", "closecombat" })
        if (!absentOr(value, key, &rapidjson::Value::IsBool))
            return key;
    if (!absentOr(value, "facing", &rapidjson::Value::IsNumber))
        return "facing";
    figure.pos = engine::Vec3(static_cast<float>(pos->value[0].GetDouble()),
        static_cast<float>(pos->value[1].GetDouble()), static_cast<float>(pos->value[2].GetDouble()));
    // An absent member leaves the default set in FormationFigure: no combat, facing forward.
    if (value.HasMember("rangedcombat"))
        figure.rangedcombat = value["rangedcombat"].GetBool();
    if (value.HasMember("closecombat"))
        figure.closecombat = value["closecombat"].GetBool();
    if (value.HasMember("facing"))
        figure.facing = static_cast<float>(value["facing"].GetDouble());
    return nullptr;
}

} // namespace

FormationLayoutManager::FormationLayoutManager(const engine::FileUtils& files)
    : files_(files)
{
}

FormationLayoutManager::~FormationLayoutManager() = default;

const FormationLayout* FormationLayoutManager::layoutByName(const std::string& name)
{
    auto it = layouts_.find(name);
    if (it != layouts_.end())
        return it->second.get();
    std::unique_ptr<FormationLayout> layout = load(name);
    if (!layout)
        return nullptr;
    // The map holds the layout behind a unique_ptr, so the returned pointer stays valid while
    // other layouts are added; the manager keeps ownership.
    return layouts_.emplace(name, std::move(layout)).first->second.get();
}

std::unique_ptr<FormationLayout> FormationLayoutManager::load(const std::string& name)
{
    // Names come from saved games and the network: one file of the folder, nothing else.
    if (!t2d::utils::checkPlainFileName(OWNER, name))
        return nullptr;
    const std::string path = std::string(FOLDER) + name + ".json";
    rapidjson::Document doc;
    if (!t2d::utils::loadJsonFile(files_, doc, path, OWNER))
        return nullptr;
    if (!doc.IsObject()) {
        logger_log(3, "%s: %s is not an object", OWNER, path.c_str());
        return nullptr;
    }
    auto figuresMember = std::as_const(doc).FindMember("figures");
    if (figuresMember == std::as_const(doc).MemberEnd()) {
        logger_log(3, "FormationLayoutManager: cannot find 'figures' in %s", path.c_str());
        return nullptr;
    }
    if (!figuresMember->value.IsArray() || !absentOr(doc, "basename", &rapidjson::Value::IsString)) {
        logger_log(3, "%s: 'figures' or 'basename' has the wrong type in %s", OWNER, path.c_str());
        return nullptr;
    }
    std::vector<FormationFigure> figures;
    bool usesFigureFacings = false;
    for (const rapidjson::Value& value : figuresMember->value.GetArray()) {
        FormationFigure figure;
        if (const char* key = readFigure(value, figure)) {
            // The figure is not yet in the list, so the list's size is its index.
            logger_log(3, "%s: figure %zu of %s: '%s' is missing or of the wrong type", OWNER, figures.size(),
                path.c_str(), key);
            // Skipping only the bad figure would shift the later ones, and a figure's index is the
            // index of the child link it places.
            return nullptr;
        }
        // A facing written as 1.57 is already about 0.0008 off and sets the flag.
        if (std::fabs(figure.facing - kFormationForwardFacing) > kFacingTolerance)
            usesFigureFacings = true;
        figures.push_back(figure);
    }
    std::string basename;
    if (doc.HasMember("basename"))
        basename.assign(doc["basename"].GetString(), doc["basename"].GetStringLength());
    // An absent and an empty basename both fall back to the layout's name.
    if (basename.empty())
        basename = name;
    return std::make_unique<FormationLayout>(
        std::move(figures), name, std::move(basename), usesFigureFacings);
}

/*
 * Checks a relative path by cutting it at each slash and testing every part alone.
 */
#include "armies/ArmyDataPaths.h"

#include "t2d/utils/Files.h"

namespace armies
{

bool isPlainDataPath(const std::string& path)
{
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // "ww2//a" gives "ww2", then an empty part, which fails; so does a trailing slash.
        const std::string part
            = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!t2d::utils::isPlainFileName(part))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

} // namespace armies

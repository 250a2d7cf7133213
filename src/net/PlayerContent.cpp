#include "net/PlayerContent.h"

#include "core/Config.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cerrno>
#include <cstring>

namespace net
{

PlayerContent::PlayerContent(const core::Config& settings)
{
    const std::string userName = settings.getString("username");
    if (userName.empty())
        return;
    userName_ = userName;
    folderName_ = getPlayerFolderName(userName) + "/";
    if (t2d::utils::isDirectory(getPlayerDirectory()))
        return;
    makeFolders();
    moveOldArmies();
}

std::string PlayerContent::getPlayerFolderName(const std::string& userName)
{
    std::string name = "player-";
    for (char c : userName)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
            || c == '-')
            name += c;
    name += '-';
    const std::string encoded
        = t2d::utils::encodeBase64(reinterpret_cast<const uint8_t*>(userName.data()), userName.size());
    for (char c : encoded)
        name += c == '+' ? '_' : c == '=' ? ' ' : c == '/' ? '-' : c;
    if (name.back() == ' ')
        name += '_';
    return name;
}

std::string PlayerContent::getPlayerDirectory() const
{
    return t2d::utils::getLibraryDirectory() + folderName_;
}

void PlayerContent::setUserName(const std::string& userName)
{
    if (userName.empty()) {
        userName_.clear();
        folderName_.clear();
        logger_log(2, "PlayerContent: there is now no local username.");
        return;
    }
    logger_log(2, "PlayerContent: the local username has changed to '%s'", userName.c_str());
    userName_ = userName;
    folderName_ = getPlayerFolderName(userName) + "/";
    makeFolders();
}

void PlayerContent::makeFolders() const
{
    const std::string directory = getPlayerDirectory();
    for (const std::string& folder : { t2d::utils::getLibraryDirectory(), directory, directory + "armies/" })
        if (!t2d::utils::isDirectory(folder) && t2d::utils::makeDirectory(folder) != 0)
            logger_log(3, "PlayerContent: can't create '%s': %s",
                t2d::utils::stripLibraryDirectory(folder).c_str(), std::strerror(errno));
}

void PlayerContent::moveOldArmies() const
{
    const std::string oldFolder = t2d::utils::getLibraryDirectory() + "armies/";
    if (!t2d::utils::isDirectory(oldFolder))
        return;
    const std::string newFolder = getPlayerDirectory() + "armies/";
    // listDirectory leaves out names that begin with ".".
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(oldFolder)) {
        if (entry.isDirectory || entry.name.size() <= 5 || !entry.name.ends_with(".json"))
            continue;
        if (t2d::utils::renameFile(oldFolder + entry.name, newFolder + entry.name) != 0)
            logger_log(3, "PlayerContent: can't move the saved army '%s': %s", entry.name.c_str(),
                std::strerror(errno));
    }
}

void PlayerContent::listSyncedFiles()
{
    if (listPending_)
        return;
    listPending_ = true;
    ++listRequests_;
}

} // namespace net

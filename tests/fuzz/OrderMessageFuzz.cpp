// Order messages come from the opponent's device through the server: any bytes
// must give an order or a refusal, never a crash, and an order that is read
// must write back to bytes that read as the same order again. Weapon names are
// looked up in a stand-in weapon list of two ranged weapons and a
// close-combat one.
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "orders/OrderMessage.h"
#include "simtypes/Order.h"
#include "staticmodel/WeaponSpecManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

struct StandInWeapons {
    StandInWeapons()
    {
        const std::filesystem::path folder = std::filesystem::path(scratch.root()) / "data" / "weapons";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "cannon.json")
            << R"({"displayname": "Cannon", "projectile": "shell", "attacks": [{"byrange": [0.5, 0.3]}]})";
        std::ofstream(folder / "mortar.json") << R"({"displayname": "Mortar", "projectile": "shell",
            "indirectfire": "OverEverything", "shared-ammo": "bomb", "attacks": [{"byrange": [0, 0.3]}]})";
        std::ofstream(folder / "sword.json") << R"({"closecombat": true, "strength": 2})";
    }

    fuzzsupport::ScratchFolder scratch { "ordermessage" };
    engine::FileUtils files { scratch.root() };
    staticmodel::WeaponSpecManager weapons { files };
};

} // namespace

TESSEL_FUZZ_TARGET(OrderMessage)
{
    fuzzsupport::QuietLog quiet;
    static StandInWeapons standIn;
    orders::OrderMessage message;
    if (!orders::OrderMessage::decode(data, size, standIn.weapons, message)) {
        if (message.getOrder())
            std::abort();
        return 0;
    }
    message.getOrder()->describe();
    // Whatever a message can hold, the order it gave can be written again.
    const std::vector<uint8_t> bytes = message.encode();
    if (bytes.size() <= orders::OrderMessage::HEADER_SIZE)
        std::abort();
    orders::OrderMessage again;
    if (!orders::OrderMessage::decode(bytes.data(), bytes.size(), standIn.weapons, again))
        std::abort();
    if (again.getHeader() != message.getHeader() || again.getOrder()->type() != message.getOrder()->type()
        || again.encode() != bytes)
        std::abort();
    return 0;
}

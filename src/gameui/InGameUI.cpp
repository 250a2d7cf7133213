#include "gameui/InGameUI.h"

namespace gameui
{

void InGameUI::record(std::string call)
{
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

void InGameUI::collectSpriteSheets(std::set<std::string>&)
{
    record("InGameUI::collectSpriteSheets");
}

void InGameUI::scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation*)
{
    record("InGameUI::scenarioLoaded");
    world_ = &world;
}

void InGameUI::setupHud()
{
    record("InGameUI::setupHud");
}

void InGameUI::gameStarted()
{
    record("InGameUI::gameStarted");
}

void InGameUI::turnSent(bool gameOver)
{
    record(gameOver ? "InGameUI::turnSent 1" : "InGameUI::turnSent 0");
}

void InGameUI::unload()
{
    record("InGameUI::unload");
    world_ = nullptr;
}

} // namespace gameui

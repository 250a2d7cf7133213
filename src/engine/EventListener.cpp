/*
 * Factories for the concrete listeners: their constructors are private, so each create() calls new
 * itself and hands the object straight to a RefPtr; the custom one moves its name and callback in
 * as well.
 */
#include "engine/EventListener.h"

namespace engine
{

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create()
{
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

RefPtr<EventListenerMouse> EventListenerMouse::create()
{
    return RefPtr<EventListenerMouse>(new EventListenerMouse());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create()
{
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

RefPtr<EventListenerCustom> EventListenerCustom::create(
    std::string eventName, std::function<void(EventCustom*)> callback)
{
    return RefPtr<EventListenerCustom>(new EventListenerCustom(std::move(eventName), std::move(callback)));
}

} // namespace engine

// Named data or behaviour attached to a node (looked up by name), and
// ExtensionData, the free-text custom property that window layouts put on any node.
#pragma once

#include "engine/Ref.h"

#include <string>

namespace engine
{

class Node;

class Component : public Ref
{
public:
    const std::string& getName() const { return name_; }
    // The node the component is attached to, or null.
    Node* getOwner() const { return owner_; }

    // A copy for a cloned node; null when the component cannot be copied.
    virtual RefPtr<Component> clone() const = 0;
    // Called right after the component is attached to a node and right before it is detached.
    virtual void onAdd() { }
    virtual void onRemove() { }

protected:
    explicit Component(std::string name)
        : name_(std::move(name))
    {
    }

private:
    friend class Node;
    std::string name_;
    Node* owner_ = nullptr;
};

// The "ComExtensionData" component: a free text that layouts attach to a node (scripts,
// directives, a window's parameter record).
class ExtensionData : public Component
{
public:
    static constexpr const char* NAME = "ComExtensionData";

    static RefPtr<ExtensionData> create(std::string customProperty = {});

    const std::string& getCustomProperty() const { return customProperty_; }
    void setCustomProperty(std::string text) { customProperty_ = std::move(text); }

    RefPtr<Component> clone() const override;

private:
    explicit ExtensionData(std::string customProperty);
    std::string customProperty_;
};

} // namespace engine

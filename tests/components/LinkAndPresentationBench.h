// What the tests of the link, morph and presentation components share: the
// factories with real collaborators over the sample mod, and one call to read
// a component value and one to write it.
#pragma once

#include "support/SampleModFactories.h"
#include "support/TestComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport
{

class LinkAndPresentationBench : public SampleModFactories
{
public:
    // root: the folder that holds "data/" (the build folder's sample mod by default).
    explicit LinkAndPresentationBench(const std::string& root = binaryDir().string() + "/")
        : SampleModFactories(root)
    {
    }

    // The component of the type read from {"<Type>": value}; null when the read failed.
    std::unique_ptr<components::Component> read(components::ComponentType type, const std::string& value)
    {
        components::DraftEntity draft;
        std::string json = "{\"" + components::componentTypeName(type) + "\":" + value + "}";
        if (!readEntity(entityFactory, draft, json))
            return nullptr;
        EXPECT_NE(draft[type], nullptr) << json;
        return std::move(draft[type]);
    }
    template <class T> std::unique_ptr<T> read(const std::string& value)
    {
        return std::unique_ptr<T>(static_cast<T*>(read(T::kType, value).release()));
    }
    std::string write(const components::Component& component)
    {
        return writeComponent(entityFactory, component);
    }
};

} // namespace testsupport

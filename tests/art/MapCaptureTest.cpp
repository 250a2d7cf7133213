// The map capture holds the map scene, its overlay layers and camera; capturing leaves
// all of them as they were.
#include "art/MapCapture.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

TEST(MapCapture, CapturingChangesNothing)
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Camera> camera = engine::Camera::createOrthographic(640, 480, -1024, 1024);
    std::vector<engine::RefPtr<engine::Node>> layers;
    std::vector<engine::Node*> overlay;
    for (int i = 0; i < 9; ++i) {
        layers.push_back(engine::Node::create());
        layers.back()->addChild(engine::Node::create());
        layers.back()->setVisible(i % 2 == 0);
        scene->addChild(layers.back());
        overlay.push_back(layers.back().get());
    }
    art::MapCapture capture(*scene, overlay, *camera);
    overlay.clear(); // the capture keeps its own copy of the list
    capture.init();
    for (int run = 0; run < 2; ++run)
        capture.captureMap();
    EXPECT_EQ(&capture.getMapScene(), scene.get());
    EXPECT_EQ(&capture.getMapCamera(), camera.get());
    ASSERT_EQ(capture.getOverlayLayers().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(capture.getOverlayLayers()[i], layers[i].get());
        EXPECT_EQ(layers[i]->isVisible(), i % 2 == 0) << i;
        EXPECT_EQ(layers[i]->getChildren().size(), 1u) << i;
        EXPECT_EQ(layers[i]->getParent(), scene.get()) << i;
    }
    EXPECT_EQ(scene->getChildren().size(), 9u);
}

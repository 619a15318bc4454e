#include "engine/scene/Scene.h"

#include "engine/runtime/View.h"

namespace eng {

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(View::shared().designSize());
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    return true;
}

} // namespace eng

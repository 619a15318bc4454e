/*
 * Gives a scene the view's design size, with its anchor and position at the origin.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/View.h"

namespace eng {

Scene* Scene::create() {
    return createZeroed<Scene>();
}

bool Scene::init() {
    setContentSize(View::shared().designSize());
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    return true;
}

} // namespace eng

/*
 * Sets up a node covering the whole design size, read from the View at init.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/View.h"

namespace eng {

Layer* Layer::create() {
    return createZeroed<Layer>();
}

bool Layer::init() {
    setContentSize(View::shared().designSize());
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    return true;
}

} // namespace eng

#include "engine/scene/Layer.h"

#include "engine/runtime/View.h"

namespace eng {

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(View::shared().designSize());
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    return true;
}

} // namespace eng

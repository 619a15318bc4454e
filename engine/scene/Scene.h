#pragma once
// The root of a screen: a node with the design size, run by the director.

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool          init() override; // content size = design size
};

} // namespace eng

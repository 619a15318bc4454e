/*
 * Holds the frame and design sizes and maps points between them; both setters keep zero or
 * negative sizes out, because the mappings divide by them.
 */
#include "engine/runtime/View.h"

namespace eng {

View& View::shared() {
    static View* s_pView = new View();
    return *s_pView;
}

void View::setFrameSize(Size pixels) {
    if (pixels.width > 0.0f && pixels.height > 0.0f) {
        m_frameSize = pixels;
    }
}

void View::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    if (width > 0.0f && height > 0.0f) {
        m_designSize = {width, height};
    }
    m_policy = policy;
}

Point View::viewToDesign(Point viewPixels) const {
    // Exact fit: x and y stretch independently; the view's y runs down, design y up.
    const float sx = m_designSize.width / m_frameSize.width;
    const float sy = m_designSize.height / m_frameSize.height;
    // With a 960 x 1600 frame over a 480 x 800 design both scales are 0.5, so view (0, 1600) gives
    // y = 800 - 800 = 0, the bottom left corner.
    return {viewPixels.x * sx, m_designSize.height - viewPixels.y * sy};
}

Point View::designToView(Point design) const {
    const float sx = m_frameSize.width / m_designSize.width;
    const float sy = m_frameSize.height / m_designSize.height;
    return {design.x * sx, (m_designSize.height - design.y) * sy};
}

} // namespace eng

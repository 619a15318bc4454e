#pragma once
// The render view: the output's size in pixels and the design resolution stretched over it.
// Exact fit scales x and y independently, so nothing is cropped or letterboxed.

#include "engine/base/Geometry.h"

namespace eng {

enum class ResolutionPolicy { ExactFit };

class View {
public:
    static View& shared();

    void setFrameSize(Size pixels); // set by the platform (window resize, surface size)
    Size frameSize() const { return m_frameSize; }

    void             setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size             designSize() const { return m_designSize; }
    ResolutionPolicy policy() const { return m_policy; }

    // View pixels (origin top left, y down) <-> design units (origin bottom left, y up).
    Point viewToDesign(Point viewPixels) const;
    Point designToView(Point design) const;

private:
    Size             m_frameSize{480.0f, 800.0f};
    Size             m_designSize{480.0f, 800.0f};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
};

} // namespace eng

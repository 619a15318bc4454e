// Exact fit: design 480 x 800 stretched over a view of another shape, x and y independently.

#include "EngineTest.h"

namespace {

using enginetest::EngineTest;

class ViewTest : public EngineTest {};

TEST_F(ViewTest, ExactFitMapsViewPixelsToDesignUnitsOnASquareWindow) {
    eng::View& view = eng::View::shared();
    view.setFrameSize({1000.0f, 1000.0f});
    const struct {
        eng::Point viewPixels, design;
    } cases[] = {
        {{0, 0}, {0, 800}},       // top left of the window is the top of the design space
        {{1000, 1000}, {480, 0}}, // bottom right
        {{500, 500}, {240, 400}}, // centre
        {{250, 750}, {120, 200}}, // x and y scale by 0.48 and 0.8
    };
    for (const auto& c : cases) {
        const eng::Point design = director().convertToDesign(c.viewPixels);
        EXPECT_NEAR(design.x, c.design.x, 1e-3f);
        EXPECT_NEAR(design.y, c.design.y, 1e-3f);
        const eng::Point back = view.designToView(design);
        EXPECT_NEAR(back.x, c.viewPixels.x, 1e-3f);
        EXPECT_NEAR(back.y, c.viewPixels.y, 1e-3f);
    }
}

TEST_F(ViewTest, NonsenseSizesAreIgnored) {
    eng::View& view = eng::View::shared();
    view.setFrameSize({0.0f, 600.0f});
    view.setDesignResolution(-1.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(view.frameSize(), eng::Size(480.0f, 800.0f));
    EXPECT_EQ(view.designSize(), eng::Size(480.0f, 800.0f));
}

} // namespace

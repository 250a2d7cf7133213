#include "engine/backend/window/WindowFit.h"

#include <gtest/gtest.h>

using engine::fitWindowSize;

TEST(WindowFit, AWindowLargerThanTheScreenShrinksKeepingItsShape)
{
    struct Case {
        int width, height, maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    for (const Case& c : {
             // Fits already: unchanged.
             Case { 1280, 800, 1280, 800, 1280, 800 },
             Case { 800, 600, 1920, 1080, 800, 600 },
             // 2560x1600 on a 1280x800 screen whose title bar and panel leave 1280x742.
             Case { 2560, 1600, 1280, 742, 1187, 742 },
             // The screen's own size loses the title bar's height: shrunk, not cut off.
             Case { 1280, 800, 1280, 780, 1248, 780 },
             // Too wide: the width decides.
             Case { 3840, 1080, 1920, 1050, 1920, 540 },
             // Unknown screen: left alone.
             Case { 2560, 1600, 0, 0, 2560, 1600 },
         }) {
        engine::WindowFit fit = fitWindowSize(c.width, c.height, c.maxWidth, c.maxHeight);
        EXPECT_EQ(fit.width, c.expectedWidth) << c.width << "x" << c.height << " in " << c.maxWidth;
        EXPECT_EQ(fit.height, c.expectedHeight) << c.width << "x" << c.height << " in " << c.maxWidth;
        EXPECT_LE(fit.width, c.maxWidth > 0 ? c.maxWidth : fit.width);
        EXPECT_LE(fit.height, c.maxHeight > 0 ? c.maxHeight : fit.height);
    }
}

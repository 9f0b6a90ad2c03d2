#include "session/svg_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pw {
namespace {

class SvgPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { palette_.loadDefault(); }
  // The paths of the picture: what follows the background rectangle, without "</svg>".
  std::string paths() {
    const std::string svg = svgOfScreen(*plane_, palette_);
    const std::size_t start = svg.find("/>\n") + 3;  // after the background
    return svg.substr(start, svg.rfind("</svg>") - start);
  }
  std::unique_ptr<PixelPlane> plane_ = std::make_unique<PixelPlane>();
  ScreenPalette palette_;
};

TEST_F(SvgPictureTest, ShowsThePlaneAt4To3WithCrispEdgesOnTheCommonestColour) {
  const std::string svg = svgOfScreen(*plane_, palette_);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
                     "viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\" "
                     "shape-rendering=\"crispEdges\">"),
            std::string::npos);
  // An all-black plane is its background alone.
  EXPECT_NE(svg.find("<rect width=\"640\" height=\"350\" fill=\"#000000\"/>"), std::string::npos);
  EXPECT_EQ(paths(), "");
}

TEST_F(SvgPictureTest, RunsOfAColourBecomeRectanglesThatGrowDownWhereTheyRepeat) {
  // A red (4) block 3 wide and 2 high at (10,20); under it a row of the same colour that
  // starts one pixel left, which is a run of its own; and one light cyan (11) pixel.
  for (int x = 10; x < 13; ++x) plane_->set(x, 20, 4), plane_->set(x, 21, 4);
  for (int x = 9; x < 13; ++x) plane_->set(x, 22, 4);
  plane_->set(639, 349, 11);
  EXPECT_EQ(paths(),
            "<path fill=\"#AA0000\" d=\"M10 20h3v2h-3z M9 22h4v1h-4z\"/>\n"
            "<path fill=\"#55FFFF\" d=\"M639 349h1v1h-1z\"/>\n");
}

TEST_F(SvgPictureTest, TheCommonestColourIsTheBackground) {
  // Blue (1) everywhere but one black pixel: the background is blue, and black a path.
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) plane_->set(x, y, 1);
  plane_->set(0, 0, 0);
  const std::string svg = svgOfScreen(*plane_, palette_);
  EXPECT_NE(svg.find("<rect width=\"640\" height=\"350\" fill=\"#0000AA\"/>"), std::string::npos);
  EXPECT_EQ(paths(), "<path fill=\"#000000\" d=\"M0 0h1v1h-1z\"/>\n");
}

}  // namespace
}  // namespace pw

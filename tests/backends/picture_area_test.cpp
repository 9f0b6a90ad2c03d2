#include "backends/sdl/picture_area.h"

#include <gtest/gtest.h>

namespace pw::sdl {
namespace {

TEST(PictureArea, IsTheLargestCentredFourByThree) {
  EXPECT_EQ(pictureArea(1280, 960), (PictureArea{0, 0, 1280, 960}));
  EXPECT_EQ(pictureArea(1200, 600), (PictureArea{200, 0, 800, 600}));  // bars left and right
  EXPECT_EQ(pictureArea(800, 900), (PictureArea{0, 150, 800, 600}));   // bars above and below
  EXPECT_EQ(pictureArea(640, 481), (PictureArea{0, 0, 640, 480}));     // an odd row left over
}

TEST(PictureArea, PointsMapToThePlanePixelShownThere) {
  struct Case {
    PictureArea picture;
    int x, y;
    std::optional<PlanePoint> expected;
  };
  // 1280x960: two window columns a plane column, 960/350 window rows a plane row, so
  // window row 480 lies in plane row 480 * 350 / 960 = 175.
  const PictureArea full{0, 0, 1280, 960};
  const PictureArea barred{200, 0, 800, 600};
  const Case kCases[] = {
      {full, 0, 0, PlanePoint{0, 0}},
      {full, 1, 2, PlanePoint{0, 0}},
      {full, 2, 3, PlanePoint{1, 1}},
      {full, 640, 480, PlanePoint{320, 175}},
      {full, 1279, 959, PlanePoint{639, 349}},
      {full, 1280, 959, std::nullopt},
      {full, -1, 0, std::nullopt},
      {barred, 199, 300, std::nullopt},
      {barred, 200, 0, PlanePoint{0, 0}},
      {barred, 999, 599, PlanePoint{639, 349}},
      {barred, 1000, 10, std::nullopt},
      {PictureArea{}, 0, 0, std::nullopt},  // a window with no picture yet
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.picture.w << "x" << c.picture.h << "+" << c.picture.x
                                    << " at " << c.x << "," << c.y);
    EXPECT_EQ(planePointAt(c.picture, c.x, c.y), c.expected);
  }
}

}  // namespace
}  // namespace pw::sdl

#include "graphics_fixture.h"

#include <QFile>

#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

class ImageFiles : public Drawing {
  protected:
    void SetUp() override {
        Drawing::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("kv_image_files_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(ImageFiles, ASavedRectangleIsA24BitBitmapOfThoseViewportPixels) {
    g.set_color_rgb(0x0000FF);
    g.rectangle(Paint::Filled, 20, 10, 29, 19);
    g.set_color_rgb(0xFF0000);
    g.set_pixel(20, 10);
    g.set_viewport(19, 9, 100, 100);
    ASSERT_EQ(g.save_image(file("part.bmp"), 1, 1, 12, 11), kImageOk); // image pixels 20..31 x 10..20

    std::ifstream in(file("part.bmp"), std::ios::binary);
    char head[30];
    ASSERT_TRUE(in.read(head, sizeof head));
    EXPECT_EQ(std::string(head, 2), "BM");
    EXPECT_EQ(head[28], 24); // bits per pixel

    QImage back(QString::fromStdString(file("part.bmp")));
    ASSERT_EQ(back.size(), QSize(12, 11));
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(back.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(ImageFiles, FailuresAreNegative) {
    EXPECT_EQ(g.save_image(file("missing/part.bmp"), 0, 0, 9, 9), kImageWriteFailed);
    EXPECT_EQ(g.save_image(file("outside.bmp"), 300, 300, 400, 400), kImageBadRect);
    EXPECT_FALSE(std::filesystem::exists(dir / "outside.bmp"));
    EXPECT_EQ(g.load_image(file("none.bmp"), 0, 0), kImageReadFailed);
    std::ofstream(file("junk.bmp")) << "not a picture";
    EXPECT_EQ(g.load_image(file("junk.bmp"), 0, 0), kImageReadFailed);
}

TEST_F(ImageFiles, APictureFileIsFoundByItsContentAndDrawnAtAViewportPosition) {
    QImage pic(4, 3, QImage::Format_RGB32);
    pic.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(pic.save(QString::fromStdString(file("Kavrona.dll")), "BMP"));
    g.set_viewport(50, 40, 52, 199); // clips the picture to three columns
    ASSERT_EQ(g.load_image(file("Kavrona.dll"), 0, 1), kImageOk);
    EXPECT_EQ(count(0x008000), 3 * 3);
    EXPECT_EQ(count(0x008000, 50, 41, 52, 43), 9);
}

} // namespace
} // namespace kv::test

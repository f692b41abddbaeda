#include "Lumo/print/CPacks.h"
#include "Ostra/ComError.h"
#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "platform/DeviceContext.h"
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace ImageUnits;

CPacks::CPack PackOf(std::initializer_list<Lens> lenses)
{
    CPacks::CPack pack;
    for (const Lens& l : lenses)
        pack.AddLens(l);
    return pack;
}

const CPacks::CPack& TwoFiveBySeven()
{
    static const CPacks::CPack pack = CPacks::MakeDefaultPacks().GetPack(PackKey(1));
    return pack;
}

TEST(CPackLayout, TwoFiveBySevenForAPortraitPicture)
{
    const std::shared_ptr<Layout> layout = TwoFiveBySeven().CreateLayout(false);
    ASSERT_TRUE(layout);
    ImageSize size;
    ASSERT_EQ(layout->GetSize(size), S_OK);
    EXPECT_EQ(size, ImageSize(Inch, 7, 10, 0));

    // One frame object, named "image", with an outline, shown in both lenses.
    ASSERT_EQ(layout->Names().size(), 1u);
    std::shared_ptr<Item> image;
    ASSERT_EQ(layout->FindFrame(Variant(QStringLiteral("image")), image), S_OK);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetKind(), Item::Kind::Frame);
    EXPECT_TRUE(static_cast<Frame&>(*image).HasOutline());
    Variant outline;
    ASSERT_EQ(image->GetProperty(QStringLiteral("outline"), outline), S_OK);
    EXPECT_EQ(outline, Variant(std::int16_t(1)));

    const ImageFrame expected[] = {{Inch, 3.5, 2.5, 5, 7, 0.25}, {Inch, 3.5, 7.5, 5, 7, 0.25}};
    ASSERT_EQ(layout->Entries().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const LayoutEntry& e = layout->Entries()[i];
        EXPECT_EQ(e.key, Variant(static_cast<std::int16_t>(i)));
        EXPECT_TRUE(e.name.isEmpty());
        EXPECT_EQ(e.frame, expected[i]);
        EXPECT_EQ(e.placement, ImagePlacement(expected[i]));
        EXPECT_EQ(e.item, image);
    }
}

TEST(CPackLayout, LensesTurnOnlyAgainstThePicture)
{
    // Offset lenses: centres are taken from the bounding box's corner.
    const CPacks::CPack pack = PackOf({{1, 2, 4, 3}, {5, 2, 3, 4}, {1, 6, 2, 2}});
    struct
    {
        bool landscape;
        ImageFrame frames[3];
    } cases[] = {
        {true, {{Inch, 2, 1.5, 4, 3, 0}, {Inch, 5.5, 2, 4, 3, 0.25}, {Inch, 1, 5, 2, 2, 0.25}}},
        {false, {{Inch, 2, 1.5, 3, 4, 0.25}, {Inch, 5.5, 2, 3, 4, 0}, {Inch, 1, 5, 2, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landscape);
        const std::shared_ptr<Layout> layout = pack.CreateLayout(c.landscape);
        ImageSize size;
        layout->GetSize(size);
        EXPECT_EQ(size, ImageSize(Inch, 7, 6, 0));
        ASSERT_EQ(layout->Entries().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layout->Entries()[i].frame, c.frames[i]) << i;
    }
}

TEST(CPackLayout, APackWithoutLensesIsRefusedByTheLayout)
{
    try {
        CPacks::CPack().CreateLayout(true);
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

// Drawn through the imaging components: a landscape picture, red on its left half and blue on
// its right, laid out by a pack with a landscape and a portrait lens and gaps between them.
TEST(CPackLayout, RendersThePictureIntoEveryLens)
{
    QImage picture(200, 100, QImage::Format_RGB888);
    picture.fill(QColor(255, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixelColor(x, y, QColor(0, 0, 255));
    auto bitmap = std::make_shared<Bitmap>();
    ASSERT_EQ(bitmap->AttachDib(std::move(picture)), S_OK);
    auto image = Image::Create();
    ASSERT_EQ(image->AttachBitmap(bitmap), S_OK);

    // Bounds 3.5 x 3.5 inches; at 100 pixels to the inch lens A is x 0..200, y 0..100 and lens B
    // x 250..350, y 150..350.
    const CPacks::CPack pack = PackOf({{0, 0, 2, 1}, {2.5f, 1.5f, 1, 2}});
    const std::shared_ptr<Layout> layout = pack.CreateLayout(true);
    std::shared_ptr<Item> frame;
    ASSERT_EQ(layout->FindFrame(Variant(QStringLiteral("image")), frame), S_OK);
    ASSERT_EQ(static_cast<Frame&>(*frame).PutItem(image), S_OK);

    auto dc = DeviceContext::CreateImage(350, 350, 100, 100);
    ASSERT_TRUE(dc);
    const ImageFrame page(Inch, 1.75, 1.75, 3.5, 3.5, 0);
    const RenderParams params = RenderParams::ForFrame(PixelRect{0, 0, 350, 350}, page);
    ASSERT_EQ(layout->Render(*dc, params, page, ImagePlacement(page), 513), S_OK);

    const QImage& out = *dc->Image();
    auto at = [&](int x, int y) { return out.pixelColor(x, y); };
    const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
    // Lens A, upright.
    EXPECT_EQ(at(50, 50), red);
    EXPECT_EQ(at(150, 50), blue);
    // Lens B holds the picture turned a quarter: its halves lie above each other.
    const QColor top = at(300, 190), bottom = at(300, 310);
    EXPECT_TRUE(top == red || top == blue);
    EXPECT_TRUE(bottom == red || bottom == blue);
    EXPECT_NE(top, bottom);
    EXPECT_EQ(at(265, 190), at(335, 190));
    EXPECT_EQ(at(265, 310), at(335, 310));
    // Outside the lenses nothing is drawn.
    EXPECT_EQ(at(300, 50), white);
    EXPECT_EQ(at(100, 250), white);
    EXPECT_EQ(at(225, 120), white);
}

} // namespace

/*
 * Checks the preview controls by what they draw. A test sets mode, file, pack and crop, renders
 * the control to an image, and then reads single pixels or measures the box that one colour fills.
 * Sizes are mostly compared as ratios, so the checks do not depend on the exact scale of the
 * drawing. Further tests cover the cached corrected picture, dragging and the wheel with the
 * signal they send, the delayed repaint, and the exchange of a placeholder in a dialog for a
 * preview.
 */
#include "Lumo/app/CPreviewBitmapCtl.h"
#include "Lumo/app/CPreviewScriptCtl.h"

#include "ManualFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace
{

// Pictures are mostly flat red because the controls draw their own parts in white, black and
// greys; a search for red then finds the picture and nothing else.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
// Fills a preview that has nothing to show, and also the ground around the sheet in pack mode.
constexpr QRgb kEmpty = qRgb(230, 230, 230);

CPacks::CPack PackOf(std::initializer_list<Lens> lenses)
{
    CPacks::CPack pack(QStringLiteral("p"), QStringLiteral("Pack"));
    for (const Lens& lens : lenses)
        pack.AddLens(lens);
    return pack;
}

// A shown bitmap preview of 200 x 200 pixels with a loaded file of a flat colour.
struct BitmapPreview
{
    explicit BitmapPreview(int width = 40, int height = 60, QRgb colour = kRed)
    {
        window.resize(220, 220);
        // The window is the parent and deletes the control, so the plain pointer needs no
        // clean-up. 0x400 is the message number that comes back with cropChanged.
        preview = new CPreviewBitmapCtl(&window, 0x400);
        preview->setGeometry(0, 0, 200, 200);
        EXPECT_TRUE(ShowWindow(window));
        // Loaded here but not handed to the preview: each test calls SetFile itself, so the state
        // before it can be checked too.
        file = MakeManualFile("a.jpg");
        LoadFlat(*file, width, height, colour);
    }

    QImage Paint() { return preview->RenderToImage(); }

    void Move(const QPoint& pos)
    {
        // No button as the cause and left among the held ones is how Qt describes a move during a
        // drag. The event says so even when a test has already released the button.
        QMouseEvent move(QEvent::MouseMove, pos, preview->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(preview, &move);
    }

    // Sends a wheel turn at the centre; 120 is one notch. The event has to be accepted in every
    // mode, including those where it changes nothing.
    void Wheel(int delta)
    {
        const QPoint pos(100, 100);
        QWheelEvent wheel(pos, preview->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview, &wheel);
        EXPECT_TRUE(wheel.isAccepted());
    }

    QWidget window;
    CPreviewBitmapCtl* preview = nullptr;
    std::shared_ptr<CImageFile> file;
};

bool AllOf(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

// The bounding box of the pixels of colour.
QRect Box(const QImage& image, QRgb colour)
{
    // Starts as a null rectangle, which a union ignores, so the first hit sets the box. It stays
    // empty when the colour does not occur, and callers check that where it would make a
    // comparison meaningless.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CPreviewCtlTest, TheCorrectedPictureIsMadeOncePerFileAndValues)
{
    // The control is not shown or painted here; the test calls the cache directly.
    QWidget owner;
    CPreviewScriptCtl preview(&owner);
    const std::shared_ptr<const Bitmap> grey = FlatBitmap(4, 4, qRgb(100, 100, 100));
    const std::shared_ptr<const Bitmap> blue = FlatBitmap(4, 4, qRgb(0, 0, 200));
    Corrections none;
    Corrections brighter;
    // The fourth value is brightness and the first is red, as used for redder further down.
    ASSERT_TRUE(brighter.TrySet(0, 0, 0, 30, 0, 0));
    // The pictures are flat, so one pixel stands for the whole.
    const auto level = [](const std::shared_ptr<const Bitmap>& bitmap) { return bitmap->Picture().pixel(1, 1); };

    // No corrections: the file's own picture, and no copy.
    EXPECT_EQ(preview.GetCorrectedBitmap("a", grey, none), grey);
    EXPECT_EQ(preview.GetCachedBitmap(), nullptr);

    const std::shared_ptr<const Bitmap> corrected = preview.GetCorrectedBitmap("a", grey, brighter);
    ASSERT_NE(corrected, nullptr);
    EXPECT_NE(corrected, grey);
    const QRgb once = level(corrected);
    EXPECT_GT(qRed(once), 100);
    // The curves go into a copy. If they changed the source, each later correction would start
    // from a picture that was already corrected.
    EXPECT_EQ(level(grey), qRgb(100, 100, 100));
    // Asked again, the cached picture comes back as it was: the curves are not applied twice.
    EXPECT_EQ(preview.GetCorrectedBitmap("a", grey, brighter), corrected);
    EXPECT_EQ(level(corrected), once);
    // Another file or other values make it anew from the source.
    EXPECT_GT(qBlue(level(preview.GetCorrectedBitmap("b", blue, brighter))), 200);
    Corrections redder;
    ASSERT_TRUE(redder.TrySet(30, 0, 0, 0, 0, 0));
    const QRgb red = level(preview.GetCorrectedBitmap("b", blue, redder));
    EXPECT_NE(red, level(preview.GetCorrectedBitmap("b", blue, brighter)));
    // Back to no corrections: the source again, the cache kept for later.
    EXPECT_EQ(preview.GetCorrectedBitmap("b", blue, none), blue);
    EXPECT_NE(preview.GetCachedBitmap(), nullptr);
    // Without a source there is no result, even though a corrected picture of another file is
    // still cached.
    EXPECT_EQ(preview.GetCorrectedBitmap("c", nullptr, brighter), nullptr);
}

TEST(CPreviewCtlTest, ThePreviewShowsAFileOnlyWhenOneLoadedFileIsShown)
{
    for (const int mode : {CPreviewBitmapCtl::ModeImage, CPreviewBitmapCtl::ModeLens, CPreviewBitmapCtl::ModePack}) {
        SCOPED_TRACE(mode);
        BitmapPreview p;
        // The pack is set from the start, so an empty image below is due to the file and not to a
        // lack of lenses.
        p.preview->SetPack(PackOf({Lens{0, 0, 4, 6}}));
        p.preview->SetMode(mode);
        EXPECT_TRUE(AllOf(p.Paint(), kEmpty));
        p.preview->SetFile(p.file);
        EXPECT_EQ(p.preview->GetShown(), CPreviewCtl::ShownFile);
        EXPECT_EQ(p.Paint().pixel(100, 100), kRed);
        p.preview->SetSeveral();
        EXPECT_EQ(p.preview->GetFile(), nullptr);
        EXPECT_TRUE(AllOf(p.Paint(), kEmpty));
        // A file whose picture has not been loaded leaves the preview just as empty as no file.
        p.preview->SetFile(MakeManualFile("not-loaded.jpg"));
        EXPECT_TRUE(AllOf(p.Paint(), kEmpty));
        p.preview->SetFile(p.file);
        p.preview->Clear();
        EXPECT_EQ(p.preview->GetShown(), CPreviewCtl::ShownEmpty);
        EXPECT_TRUE(AllOf(p.Paint(), kEmpty));
    }
}

TEST(CPreviewCtlTest, ImageAndPackModesPlaceThePicture)
{
    // Image mode: a grey ground, the picture fitted with a margin, in a sunken frame.
    BitmapPreview image(40, 60);
    image.preview->SetMode(CPreviewBitmapCtl::ModeImage);
    image.preview->SetFile(image.file);
    QImage shown = image.Paint();
    EXPECT_EQ(shown.pixel(1, 1), qRgb(200, 200, 200));
    const QRect picture = Box(shown, kRed);
    // 40 x 60 pixels is 2 to 3, so three widths equal two heights. The tolerance of 3 allows the
    // width to be one pixel off.
    EXPECT_NEAR(picture.width() * 3, picture.height() * 2, 3);
    EXPECT_NEAR(picture.center().x(), 100, 1);
    EXPECT_NEAR(picture.center().y(), 100, 1);
    // The sunken look comes from a dark line at the top left and a light one at the bottom right.
    // QRect::right is the last red column itself, so + 2 leaves one pixel between the picture and
    // the light line.
    EXPECT_EQ(shown.pixel(picture.left() - 1, picture.top() - 1), qRgb(128, 128, 128));
    EXPECT_EQ(shown.pixel(picture.right() + 2, picture.bottom() + 2), qRgb(240, 240, 240));

    // Pack mode: the sheet with the picture laid out by the pack, or at its own size without one.
    BitmapPreview pack(40, 60);
    pack.preview->SetFile(pack.file);
    pack.preview->SetPack(PackOf({Lens{0, 0, 4, 6}}));
    shown = pack.Paint();
    EXPECT_EQ(shown.pixel(1, 1), kEmpty);
    const QRect inPack = Box(shown, kRed);
    EXPECT_NEAR(double(inPack.height()) / inPack.width(), 1.5, 0.05);
    EXPECT_NEAR(inPack.center().x(), 100, 2);
    // The 4 x 6 inch pack at its size on the 11-inch sheet.
    int sheetLeft = inPack.left();
    // Walks left from the picture over white pixels; the first pixel of another colour lies
    // outside the sheet.
    while (sheetLeft > 0 && shown.pixel(sheetLeft - 1, inPack.center().y()) == kWhite)
        --sheetLeft;
    // A 4 inch wide picture centred on 11 inches leaves (11 - 4) / 2 = 3.5 inches on each side, so
    // the margin is 3.5 / 4 of the picture's width.
    EXPECT_NEAR(double(inPack.left() - sheetLeft) / inPack.width(), 3.5 / 4, 0.1);
    pack.preview->ClearPack();
    EXPECT_TRUE(pack.preview->HasNoPack());
    // 40 x 60 pixels at 300 dots per inch: far smaller on the sheet than the 4 x 6 inch lens.
    const QRect ownSize = Box(pack.Paint(), kRed);
    // An empty box has a width of 0 and would pass the next check without a picture being drawn.
    EXPECT_FALSE(ownSize.isEmpty());
    // 40 pixels at 300 dots per inch are about 0.13 inch against 4 inches, roughly a thirtieth, so
    // the factor of 5 leaves ample room for rounding.
    EXPECT_LT(ownSize.width() * 5, inPack.width());
}

TEST(CPreviewCtlTest, LensModeDrawsAGuideForEveryLensSize)
{
    BitmapPreview p(40, 60);
    p.preview->SetLensMode();
    p.preview->SetFile(p.file);
    // Three lens sizes, the 4 x 6 the most elongated; a repeated size adds no guide.
    p.preview->SetPack(PackOf({Lens{0, 0, 5, 7}, Lens{5, 0, 4, 6}, Lens{0, 7, 3.5f, 5}, Lens{5, 6, 4, 6}}));
    const QImage shown = p.Paint();
    int horizontal = 0;
    // Counts rows with a guide near the left edge, clear of the picture. Two columns are read
    // because the guides are dotted and the dot may fall on either one.
    for (int y = 0; y < shown.height(); ++y)
        if (shown.pixel(1, y) == kBlack || shown.pixel(2, y) == kBlack)
            ++horizontal;
    // Three sizes with a top and a bottom line each. The second 4 x 6 lens would make it 8 if
    // sizes were not compared first.
    EXPECT_EQ(horizontal, 6);
    // Guides are dotted: a pixel on, a pixel off.
    QRect lens, image;
    ASSERT_TRUE(p.preview->GetLensGeometry(lens, image));
    EXPECT_NE(shown.pixel(1, lens.top()), shown.pixel(2, lens.top()));
    // The picture has the 2 to 3 shape of the 4 x 6 lens, so at scale 1 it fills the lens right up
    // to the one-pixel guides.
    EXPECT_EQ(Box(shown, kRed), lens.adjusted(1, 1, -1, -1));
}

TEST(CPreviewCtlTest, MarkersShowWhereThePictureLeavesTheLensUncovered)
{
    const struct
    {
        // x and y are fractions of the picture's size, positive to the right and downwards. Moving
        // right by 0.2 therefore uncovers the left side, and moving down the top. At scale 2 the
        // picture covers the lens on all sides, at 0.5 on none.
        double x, y, scale;
        bool left, right, top, bottom;
    } cases[] = {
        {0, 0, 1, false, false, false, false},
        {0, 0, 2, false, false, false, false},
        {0, 0, 0.5, true, true, true, true},
        {0.2, 0, 1, true, false, false, false},
        {-0.2, 0, 1, false, true, false, false},
        {0, -0.2, 1, false, false, false, true},
        {0, 0.2, 1, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.x).arg(c.y).arg(c.scale).toStdString());
        BitmapPreview p(40, 60);
        p.preview->SetLensMode();
        p.preview->SetFile(p.file);
        p.preview->SetPack(PackOf({Lens{0, 0, 4, 6}}));
        p.preview->SetCrop(CropScale(c.x, c.y, c.scale));
        const QImage shown = p.Paint();
        QRect lens, image;
        ASSERT_TRUE(p.preview->GetLensGeometry(lens, image));
        // The base of each marker, 11 pixels inside its side.
        const int m = lens.top() + lens.height() / 2;
        const int centre = lens.left() + lens.width() / 2;
        // Black is expected only where that side is uncovered, so each case also checks that the
        // other markers are absent.
        EXPECT_EQ(shown.pixel(lens.left() + 11, m) == kBlack, c.left);
        EXPECT_EQ(shown.pixel(lens.left() + lens.width() - 11, m) == kBlack, c.right);
        EXPECT_EQ(shown.pixel(centre, lens.top() + 11) == kBlack, c.top);
        EXPECT_EQ(shown.pixel(centre, lens.top() + lens.height() - 11) == kBlack, c.bottom);
    }
}

TEST(CPreviewCtlTest, DragAndWheelMoveAndZoomWithinTheirRanges)
{
    BitmapPreview p(40, 60);
    p.preview->SetLensMode();
    p.preview->SetFile(p.file);
    struct Reports
    {
        int count() const { return static_cast<int>(messages.size()); }
        void clear() { messages.clear(); }
        std::vector<unsigned> messages;
    } reports;
    QObject::connect(p.preview, &CPreviewBitmapCtl::cropChanged,
                     [&](unsigned message, const CropScale& crop) {
                         // The control has to store the new crop before it sends the signal, so
                         // that a receiver asking GetCrop sees the same value.
                         EXPECT_EQ(crop.x, p.preview->GetCrop().x);
                         reports.messages.push_back(message);
                     });
    QRect lens, image;
    ASSERT_TRUE(p.preview->GetLensGeometry(lens, image));
    const int width = image.width();
    // The smallest moves to the right that give 1.5 and 1.51.
    int toEdge = 0;
    // Found by trying, because the crop is rounded to hundredths and the image width depends on
    // the layout. With an image 100 pixels wide, toEdge would be 150 and beyond 151.
    while (CropScale::RoundToHundredths(double(toEdge) / width) < 1.5)
        ++toEdge;
    int beyond = toEdge;
    while (CropScale::RoundToHundredths(double(beyond) / width) < 1.51)
        ++beyond;

    const QPoint start(100, 100);
    QTest::mousePress(p.preview, Qt::LeftButton, Qt::NoModifier, start);
    p.Move(start + QPoint(beyond, 0));
    // A move past 1.5 is ignored as a whole. It is not cut down to the limit, so the crop stays at
    // 0 and nothing is reported.
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(p.preview->GetCrop().x, 0.0);
    p.Move(start + QPoint(toEdge, 0));
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(p.preview->GetCrop().x, 1.5);
    EXPECT_EQ(reports.messages.at(0), 0x400u);
    p.Move(start + QPoint(0, -image.height() / 4));
    // Moves count from where the button was pressed, not from the move before: with no sideways
    // offset x returns to 0, although it was 1.5 a moment ago.
    EXPECT_EQ(p.preview->GetCrop().x, 0.0);
    EXPECT_EQ(p.preview->GetCrop().y, -0.25);
    QTest::mouseRelease(p.preview, Qt::LeftButton, Qt::NoModifier, start);
    p.Move(start + QPoint(10, 10));
    // The event still claims a held left button, so it is the release that ended the drag.
    EXPECT_EQ(p.preview->GetCrop().y, -0.25);

    // One notch away from the user zooms out by 0.02; 0.15 and 5 are the limits.
    const struct
    {
        double from;
        int delta;
        double to;
    } wheel[] = {{1.0, 120, 0.98}, {1.0, -120, 1.02}, {0.17, 120, 0.15}, {0.16, 120, 0.16}, {4.98, -120, 5.0},
                 {5.0, -120, 5.0}, {1.0, 240, 0.96}};
    // A step that would pass a limit is dropped, not shortened: 0.17 reaches 0.15, but 0.16 would
    // land on 0.14 and stays at 0.16. Two notches in one event count twice, 0.04 from 1.0.
    for (const auto& w : wheel) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(w.from).arg(w.delta).toStdString());
        p.preview->SetCrop(CropScale(0, 0, w.from));
        // Emptied after SetCrop, so only the wheel's own report is counted.
        reports.clear();
        p.Wheel(w.delta);
        EXPECT_EQ(p.preview->GetCrop().scale, w.to);
        EXPECT_EQ(reports.count(), w.to == w.from ? 0 : 1);
    }

    // Outside lens mode, and without a file, the mouse changes nothing.
    for (const std::function<void()>& setUp : std::vector<std::function<void()>>{
             [&] { p.preview->SetMode(CPreviewBitmapCtl::ModeImage); },
             [&] { p.preview->SetMode(CPreviewBitmapCtl::ModePack); },
             [&] { p.preview->SetLensMode(); p.preview->Clear(); }}) {
        // The third case stays in lens mode but has no file, so there is no picture to move.
        setUp();
        p.preview->SetCrop(CropScale());
        reports.clear();
        QTest::mousePress(p.preview, Qt::LeftButton, Qt::NoModifier, start);
        p.Move(start + QPoint(20, 20));
        QTest::mouseRelease(p.preview, Qt::LeftButton, Qt::NoModifier, start + QPoint(20, 20));
        p.Wheel(120);
        EXPECT_EQ(reports.count(), 0);
        EXPECT_EQ(p.preview->GetCrop().x, 0.0);
        EXPECT_EQ(p.preview->GetCrop().scale, 1.0);
    }
}

TEST(CPreviewCtlTest, ABurstOfCorrectionChangesIsPaintedOnce)
{
    BitmapPreview p(40, 60, qRgb(100, 100, 100));
    p.preview->SetMode(CPreviewBitmapCtl::ModeImage);
    p.preview->SetFile(p.file);
    // Lets the paints caused by showing the window and setting the file finish before the counter
    // is installed.
    QTest::qWait(50);
    int paints = 0;
    struct PaintCounter : QObject
    {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            // False passes the event on, so the control still paints as usual while it is being
            // counted.
            return false;
        }
    } counter(&paints);
    p.preview->installEventFilter(&counter);
    for (int brightness = 5; brightness <= 25; brightness += 5) {
        p.preview->SetCorrections(0, 0, 0, brightness, 0, 0);
        QTest::qWait(60);
    }
    // The five changes take about 300 ms together, and none of them may have led to a paint yet.
    EXPECT_TRUE(p.preview->IsRepaintPending());
    EXPECT_EQ(paints, 0);
    // Waits for the delay itself and then some slack for a slow event loop; by then the whole
    // burst has to have ended in a single paint.
    QTest::qWait(CPreviewCtl::kRepaintDelay + 200);
    EXPECT_FALSE(p.preview->IsRepaintPending());
    EXPECT_EQ(paints, 1);
    // The last values are the ones shown.
    EXPECT_GT(qRed(p.Paint().pixel(100, 100)), 100);
    EXPECT_EQ(p.preview->GetCorrections().Brightness(), 25);
    p.preview->removeEventFilter(&counter);
}

TEST(CPreviewCtlTest, AJobImageIsShownAtItsSizeOnTheSheet)
{
    QWidget window;
    window.resize(220, 220);
    auto* preview = new CPreviewScriptCtl(&window);
    preview->setGeometry(0, 0, 200, 200);
    ASSERT_TRUE(ShowWindow(window));
    auto file = std::make_shared<ManualScriptFile>(std::make_shared<CImageSource>("/jobs/j.zqm"), "one");
    file->width = 5.5f; // half of the 11-inch sheet
    file->height = 2.75f;
    // 60 x 30 pixels has the same 2 to 1 shape as 5.5 x 2.75 inches, so the picture is not
    // distorted on the sheet.
    LoadFlat(*file, 60, 30, kRed);
    preview->SetFile(file);
    const QImage shown = preview->RenderToImage();
    const QRect picture = Box(shown, kRed);
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_NEAR(double(picture.width()) / picture.height(), 2.0, 0.1);
    // The sheet around it: white, about twice as wide as the picture.
    int sheetLeft = picture.left();
    while (sheetLeft > 0 && shown.pixel(sheetLeft - 1, picture.center().y()) == kWhite)
        --sheetLeft;
    // Centred, the picture leaves (11 - 5.5) / 2 = 2.75 inches on the left, half of its own width.
    EXPECT_NEAR(double(picture.left() - sheetLeft) / picture.width(), 0.5, 0.1);
    preview->SetSeveral();
    EXPECT_TRUE(AllOf(preview->RenderToImage(), kEmpty));
}

TEST(CPreviewCtlTest, APreviewTakesThePlaceOfItsPlaceholder)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* placeholder = new QLabel(QStringLiteral("Preview"), &dialog);
    placeholder->setObjectName(QStringLiteral("1004"));
    layout->addWidget(placeholder);
    // Declared after the dialog and so destroyed first. It becomes a child of the dialog, which
    // would otherwise try to delete an object on the stack.
    CPreviewScriptCtl preview(&dialog);
    // No widget has this number, so the call reports failure, and the placeholder is still there
    // for the next call.
    EXPECT_FALSE(preview.SubclassDlgItem(1005, &dialog));
    ASSERT_TRUE(preview.SubclassDlgItem(1004, &dialog));
    EXPECT_EQ(preview.objectName(), QStringLiteral("1004"));
    EXPECT_EQ(preview.parentWidget(), &dialog);
    // The preview takes over the very slot in the layout, so the controls of a dialog keep their
    // arrangement.
    EXPECT_EQ(layout->indexOf(&preview), 0);
    EXPECT_EQ(layout->indexOf(placeholder), -1);
    // Looking the number up now gives the preview, so code that finds controls by number reaches
    // the new one.
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("1004")), &preview);
}

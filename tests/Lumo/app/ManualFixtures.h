#pragma once
// Image files for the Manual tab's grid and previews: named files with a write time that need no
// file on disk, loaded with a flat picture, failed, or not yet loaded, and a shown window to put
// the controls in.

#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

class ManualImageFile : public CImageFile
{
public:
    ManualImageFile(std::shared_ptr<CImageSource> source, const CString& name) : CImageFile(std::move(source), name) {}
    bool IsScript() const override { return false; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
};

class ManualScriptFile : public CImageFileScript
{
public:
    ManualScriptFile(std::shared_ptr<CImageSource> source, const CString& name) : CImageFileScript(std::move(source), name) {}
    int GetKind() const override { return KindPrint; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
};

// A bitmap file named name (in a folder of its own, so that equal names can differ in path),
// written at time.
inline std::shared_ptr<CImageFile> MakeManualFile(const CString& name, ULONGLONG time = 0, const CString& folder = "/in")
{
    auto source = std::make_shared<CImageSource>(folder + "/" + name);
    source->SetLastWrite(time);
    return std::make_shared<ManualImageFile>(source, name);
}

inline std::shared_ptr<Bitmap> FlatBitmap(int width, int height, QRgb colour)
{
    auto bitmap = std::make_unique<Bitmap>();
    EXPECT_EQ(bitmap->AttachDib(PictureFixtures::Flat(width, height, colour)), S_OK);
    return bitmap;
}

// Gives file a flat preview, which makes it loaded.
inline void LoadFlat(CImageFile& file, int width, int height, QRgb colour)
{
    auto bitmap = std::make_unique<Bitmap>();
    ASSERT_EQ(bitmap->AttachDib(PictureFixtures::Flat(width, height, colour)), S_OK);
    ASSERT_TRUE(file.SetPreview(std::move(bitmap)));
    ASSERT_EQ(file.GetState(), CImageFile::Loaded);
}

// A preview that cannot be made leaves the file failed for good.
inline void MakeFailed(CImageFile& file)
{
    file.SetPreview(std::make_unique<Bitmap>());
    ASSERT_EQ(file.GetState(), CImageFile::Failed);
}

inline bool ShowWindow(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowExposed(&window);
}

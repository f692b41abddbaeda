#pragma once
// What reading a job file gives: the file's image source and its images in file order. Empty
// (no source, no images) means the file is not a job file.

#include <QList>
#include <memory>

class CImageSource;
class CImageFileScript;

struct JobFileContents
{
    std::shared_ptr<CImageSource> source;
    QList<std::shared_ptr<CImageFileScript>> images;

    // True when the file was taken as a job: a source and at least one image. A job whose header
    // declares no images has a source but is still no job.
    bool IsJob() const { return source != nullptr && !images.isEmpty(); }
};

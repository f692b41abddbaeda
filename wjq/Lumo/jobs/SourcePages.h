#pragma once
// The pages made from one input file with the file's image source, or the pages collected from
// several files (then without a source): what the hot-folder scan hands on.

#include <QList>
#include <memory>

class CImageSource;
class CPage;

struct SourcePages
{
    QList<std::shared_ptr<CPage>> pages;
    std::shared_ptr<CImageSource> source;

    bool IsEmpty() const { return pages.isEmpty(); }
};

#pragma once
// One image of a print job or one rasterised page of a spool job, as an image file. The fields are
// set by the job readers before the image is shared and only read afterwards.

#include "Lumo/jobs/CImageFile.h"
#include "Ostra/Variant.h"
#include "imaging/Item.h"

#include <memory>

class CImageFileScript : public CImageFile
{
public:
    enum Kind
    {
        KindPrint = 0, // an image of a print job, drawn from its layout item
        KindSpool = 2, // a page of a spool job, whose printer data is sent as it is
    };

    // The render handle of a print image: holds the image's layout item for the length of one
    // render; letting go of the handle releases the item and whatever the handle opened for it.
    class IMAGE
    {
    public:
        explicit IMAGE(ItemPtr item) : m_item(std::move(item)) {}
        virtual ~IMAGE() = default;
        IMAGE(const IMAGE&) = delete;
        IMAGE& operator=(const IMAGE&) = delete;

        const ItemPtr& Item() const { return m_item; }

    private:
        ItemPtr m_item;
    };

    // name is the image's own name (also the image file's name).
    CImageFileScript(std::shared_ptr<CImageSource> source, const CString& name);

    bool IsScript() const override { return true; }
    virtual int GetKind() const = 0;
    // The handle to render the image with (item: which item of the job, for kinds that have
    // several); empty when the image cannot be rendered. Spool pages are never rendered.
    virtual std::shared_ptr<IMAGE> OpenForRender(int item);

    CString itemKey;  // print kind: the key of the image's item in "@Images"; spool kinds: the page's storage
    CString jobNote;  // the job header's job note
    CString jobName;  // the job header's job name
    CString imageName;
    std::int32_t copies = 1;
    std::int32_t alignment = 0; // alignment code of the print configuration
    CString indexText;          // what the index-line code "@!" shows for this image
    float width = 0;            // inches
    float height = 0;
    Variant lookUpTable;        // a byte look-up table given by the job; empty when none
};

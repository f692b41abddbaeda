/*
 * Holds the state that pages share and gives neutral answers for the rest: empty names, one copy,
 * no cut marks, no final bitmap, no spool data, nothing rendered. The image file leads to the
 * source, through which a page reports that it was printed and finds its path. ExpandIndexLine
 * draws these together, filling a text template from the source, the corrections, the pack and a
 * given time.
 */
#include "Lumo/jobs/CPage.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Ostra/ObjectID.h"

namespace
{
// Month names of the index line: English whatever the user's locale.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "%d", with "+" before a number above 0.
CString Signed(int value)
{
    return value > 0 ? QLatin1Char('+') + QString::number(value) : QString::number(value);
}
} // namespace

CPage::CPage(std::shared_ptr<CImageFile> imageFile, int copies)
    : m_copies(copies), m_id(NewObjectID()), m_imageFile(std::move(imageFile))
{
}

// The copy takes over the id instead of drawing a new one, so an id alone does not tell a page
// from its copy.
CPage::CPage(const CPage& other)
    : m_copies(other.m_copies), m_id(other.m_id), m_imageFile(other.m_imageFile), m_batch(other.m_batch),
      m_state(other.m_state), m_corrections(other.m_corrections)
{
}

CPage::~CPage() = default;

CString CPage::GetDisplayName(bool) const
{
    return {};
}

CString CPage::GetImageName() const
{
    return {};
}

CString CPage::GetReference() const
{
    return {};
}

int CPage::GetCopies() const
{
    return 1;
}

// The two numbers are ignored here; the print size is whatever GetSize reports.
void CPage::GetPrintSize(float out[2], int, int) const
{
    GetSize(out);
}

int CPage::GetAlignment() const
{
    return 0;
}

int CPage::GetCutMarkKind() const
{
    return 0;
}

CutMarks CPage::GetCutMarks() const
{
    return {};
}

bool CPage::GetCutLineFlag() const
{
    return false;
}

QList<CutLine> CPage::GetCutLines() const
{
    return {};
}

bool CPage::CanUseFinalBitmap() const
{
    return false;
}

CString CPage::GetFinalBitmapName() const
{
    return {};
}

Archive* CPage::OpenFinalBitmap(CString*, int*, bool, int)
{
    return nullptr;
}

void CPage::CloseFinalBitmap(Archive*)
{
}

bool CPage::IsSpool(CString*) const
{
    return false;
}

Archive* CPage::OpenSpoolData(int*, int)
{
    return nullptr;
}

void CPage::CloseSpoolData(Archive*)
{
}

CPacks::CPack CPage::GetPack() const
{
    return {};
}

bool CPage::RenderItem(RenderDevice&, const QRect&, const ImageSize&, int, const ImageFrame&)
{
    return false;
}

std::shared_ptr<CImageSource> CPage::GetSource() const
{
    // A page without an image file has no source, so callers must be ready for null.
    return m_imageFile ? m_imageFile->GetSource() : nullptr;
}

// The source performs its after-print action only if this flag was set before its last owner lets
// go; otherwise the file stays as it is.
void CPage::MarkSourcePrinted() const
{
    if (const std::shared_ptr<CImageSource> source = GetSource())
        source->SetPrinted();
}

void CPage::SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth)
{
    m_corrections.Set(red, green, blue, brightness, contrast, sixth);
}

// Zero carries no sign: brightness 5, contrast 0, red -3, green 0 and blue 12 give
// "I+5/C0/R-3/G0/B+12".
CString CPage::FormatCorrections(const Corrections& c)
{
    return QLatin1Char('I') + Signed(c.Brightness()) + QStringLiteral("/C") + Signed(c.Contrast()) +
           QStringLiteral("/R") + Signed(c.Red()) + QStringLiteral("/G") + Signed(c.Green()) + QStringLiteral("/B") +
           Signed(c.Blue());
}

CString CPage::FormatIndexDate(const QDate& date)
{
    // An invalid date has month 0, which would index before the start of kMonths.
    if (!date.isValid())
        return {};
    // 5 March 2024 becomes "5-Mar-24". The remainder of a negative year is negative, so 100 is
    // added and the remainder taken again: year -1 gives 99.
    return QString::asprintf("%d-%s-%02d", date.day(), kMonths[date.month() - 1], ((date.year() % 100) + 100) % 100);
}

CString CPage::FormatIndexTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

// Works in one pass and never rescans inserted text, so a name that contains "@D" comes out as it
// stands. With the name "Job" on 5 March 2024, "@!-@@-@D" gives "Job-@-5-Mar-24".
CString CPage::ExpandIndexLine(const CString& templ, const CString& name, const QDateTime& now) const
{
    // One instant for the whole line, so two time codes never disagree.
    const QDateTime local = now.toLocalTime();
    // Fetched once and held to the end, so both file codes use the same source and it stays alive
    // meanwhile.
    const std::shared_ptr<CImageSource> source = GetSource();
    CString text;
    for (int i = 0; i < templ.size(); ++i) {
        const QChar c = templ[i];
        if (c != QLatin1Char('@')) {
            text += c;
            continue;
        }
        // Steps onto the code character, and the loop's own increment then passes it. That is why
        // "@@D" yields "@D" and not a date.
        if (++i >= templ.size())
            break; // a final lone "@" ends the text
        switch (templ[i].unicode()) {
        case '!':
            text += name;
            break;
        case '@':
            text += QLatin1Char('@');
            break;
        case 'D':
            text += FormatIndexDate(local.date());
            break;
        case 'T':
            text += FormatIndexTime(local.time());
            break;
        case 'F':
            // Without a source the code simply adds nothing.
            if (source)
                text += source->GetPath();
            break;
        case 'f':
            if (source)
                text += GetPathFileName(source->GetPath());
            break;
        case 'c':
            text += FormatCorrections(m_corrections);
            break;
        case 'p':
            text += GetPack().GetName();
            break;
        default:
            break; // an unknown code vanishes with its "@"
        }
    }
    return text;
}

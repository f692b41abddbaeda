/*
 * Drives one document through the virtual steps that a concrete destination overrides, and builds
 * the names its documents and files carry. The step hooks succeed by default and the capability
 * queries refuse, so a subclass overrides just what it needs besides RenderPage. BeginBatch stores
 * the batch, spool source and part, then opens the device; EndBatch closes it with the outcome of
 * the document. The file prefix and the name counts set up by BeginBatch are what
 * MakeOutputFileName builds on, so output names are made between those two calls.
 */
#include "Lumo/engine/CPrintTo.h"

#include "Lumo/engine/PrintTexts.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

// A number for the "%04d_" prefix. Documents begun in the same instant must not share one, so
// the clock is mixed with a running count before it seeds the draw.
int DrawPrefixNumber()
{
    static std::atomic<unsigned> drawn{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Both halves of the clock value and the running count go into the seed, so two draws within
    // one clock tick still start from different seeds.
    std::seed_seq seed{static_cast<unsigned>(now), static_cast<unsigned>(now >> 32), drawn.fetch_add(1)};
    std::minstd_rand generator(seed);
    // The remainder lies in 0 to 9999, so "%04d_" gives exactly four digits: 37 becomes "0037_".
    return static_cast<int>(generator() % 10000);
}

} // namespace

CPrintTo::CPrintTo(const DestinationSettings& settings) : m_settings(settings)
{
}

CPrintTo::~CPrintTo() = default;

bool CPrintTo::CanPrintSpool()
{
    return false;
}

bool CPrintTo::CanPassThrough()
{
    return false;
}

bool CPrintTo::SupportsFormat(const CString&)
{
    return false;
}

bool CPrintTo::SetPassThrough(bool)
{
    return false;
}

// The base keeps no mode, so the previous mode it reports is off whatever was asked for.
bool CPrintTo::SetSpoolMode(bool)
{
    return false;
}

bool CPrintTo::ReservedQuery()
{
    return false;
}

bool CPrintTo::Open()
{
    return true;
}

bool CPrintTo::StartDocument()
{
    return true;
}

bool CPrintTo::PreparePage(const std::shared_ptr<CPage>&, CString&)
{
    return true;
}

bool CPrintTo::EndPage(bool)
{
    return true;
}

bool CPrintTo::EndDocument(bool)
{
    return true;
}

bool CPrintTo::Close(bool)
{
    return true;
}

bool CPrintTo::BeginBatch(std::shared_ptr<CBatch> batch, std::shared_ptr<CRIPSpoolSource> spoolSource, int parts,
                          int part)
{
    // Stored before Open because an override may read them there, as the plug-in destination does
    // for its job name.
    m_batch = std::move(batch);
    m_spoolSource = std::move(spoolSource);
    m_parts = parts;
    m_part = part;
    // Close is not called after a failed Open, so an override that fails must release what it had
    // acquired itself.
    if (!Open())
        return false;
    bool started = false;
    try {
        started = StartDocument();
    } catch (...) {
        // What was opened is released whatever went wrong after it.
        Close(false);
        throw;
    }
    if (!started) {
        Close(false);
        return false;
    }
    // Drawn once the document has started, so Open and StartDocument still see the prefix of the
    // document before.
    m_filePrefix = QString::asprintf("%04d_", DrawPrefixNumber());
    m_nameCounts.clear();
    return true;
}

bool CPrintTo::PrintOnePage(const std::shared_ptr<CPage>& page, CString& text)
{
    // A page refused here gets no EndPage, so PreparePage must leave nothing behind when it fails.
    if (!PreparePage(page, text))
        return false;
    if (RenderPage(page))
        return EndPage(true);
    // The result is ignored, since the page has failed already.
    EndPage(false);
    return false;
}

bool CPrintTo::EndBatch(bool ok)
{
    bool ended = false;
    try {
        ended = EndDocument(ok);
    } catch (...) {
        Close(false);
        throw;
    }
    // The device is released once per document, with the outcome of the whole document.
    const bool closed = Close(ok && ended);
    // A failed document keeps its batch and spool source until the next BeginBatch replaces them
    // or the destination is destroyed.
    if (!ok)
        return false;
    m_batch.reset();
    m_spoolSource.reset();
    return ended && closed;
}

CString CPrintTo::MakeDocumentName() const
{
    CString name = ApplicationTitleText();
    if (m_batch)
        name += QStringLiteral(" - ") + m_batch->name;
    // Parts count from 0 inside and from 1 in the title: part 0 of 3 reads "1/3".
    if (m_parts != -1)
        name += QStringLiteral(" ") + QString::asprintf("%d/%d", m_part + 1, m_parts);
    return name;
}

CString CPrintTo::MakePageDocumentName(const CPage& page, int part) const
{
    CString name = page.GetDisplayName(true);
    if (part != -1)
        name += QString::asprintf(", Part %d", part + 1);
    return name;
}

CString CPrintTo::MakeOutputFileName(const CPage& page, int count, int part, const NameTaken& taken)
{
    CString base = AddBackslash(m_settings.OutputPath);
    base += m_settings.FilenamePre;
    base += m_filePrefix;
    // Any other value of FilenameUse adds nothing here, which leaves the prefix, the part and the
    // "#%u" counter to tell files apart. Without a shared number, sequential naming uses 1.
    if (m_settings.FilenameUse == 0)
        base += SanitizeFileName(page.GetReference());
    else if (m_settings.FilenameUse == 1)
        base += SanitizeFileName(QString::number(m_settings.FilenameNextNo ? m_settings.FilenameNextNo->load() : 1));
    if (part != -1)
        base += QString::asprintf("^%d", part + 1);
    base += m_settings.FilenamePost;

    // The tail is kept out of the counting key, so two pages with the same base but different copy
    // counts still get different "#" numbers.
    const CString tail = QString::asprintf("(%d)", count) +
                         (m_settings.FilenameExt.isEmpty() ? CString() : QStringLiteral(".") + m_settings.FilenameExt);
    // A reference into the map, so numbers used or skipped stay counted for later calls. With pre
    // "A", prefix "0037_", reference "x", count 2 and extension "bmp", the first name is
    // "A0037_x(2).bmp" and the second "A0037_x#2(2).bmp".
    unsigned& used = m_nameCounts[base.toCaseFolded()];
    for (;;) {
        ++used;
        CString name = base;
        if (used >= 2)
            name += QString::asprintf("#%u", used);
        name += tail;
        // A name on disk already (an earlier run with the same prefix, a number reused after a
        // crash) is skipped like one made before in this document: nothing is overwritten.
        if (!taken || !taken(name))
            return name;
    }
}

CString CPrintTo::WithoutExtension(const CString& name) const
{
    const CString& ext = m_settings.FilenameExt;
    // The comparison respects case and takes off one extension: with "bmp", "a.b.bmp" becomes
    // "a.b".
    if (!ext.isEmpty() && name.endsWith(QLatin1Char('.') + ext))
        return name.left(name.size() - ext.size() - 1);
    return name;
}

void CPrintTo::SetLastErrorText(const CString& text)
{
    SetErrorText(m_lastError, text);
}

void CPrintTo::SetLastErrorFromLastError(const char* file, int line)
{
    SetErrorTextFromLastError(m_lastError, FormatSourceLocation(QString::fromLatin1(file), line));
}

void CPrintTo::AdvanceFileNumber(bool ok)
{
    // The number moves on after the page, not after each file, so the item groups of a page share
    // it and differ by their "^%d". A failed page leaves it for the next one.
    if (ok && m_settings.FilenameUse == 1 && m_settings.FilenameNextNo)
        ++*m_settings.FilenameNextNo;
}

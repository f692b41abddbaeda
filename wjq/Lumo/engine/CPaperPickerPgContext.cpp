/*
 * Chooses among the papers the driver lists. Open copies them into m_papers in inches,
 * PickBestPaper scans that list for each item and writes paper number and orientation to the
 * device mode, and SelectPaper completes the entry and resets the device context. The scan repeats
 * while the cut direction is refused, leaving out what was refused before.
 */
#include "Lumo/engine/CPaperPickerPgContext.h"

#include "Lumo/print/CutList.h"

#include <utility>

bool CPaperPickerPgContext::Open()
{
    // The base class has to create the device context first, as the papers come from its
    // capabilities. Clearing the list keeps a second Open from doubling it; it also ends the life
    // of pointers that PickBestPaper returned.
    if (!CPgContext::Open())
        return false;
    m_papers.clear();
    for (const PrinterPaper& paper : m_dc.GetCaps().papers)
        m_papers.append({paper.width / 254.0f, paper.length / 254.0f, static_cast<short>(paper.id)});
    return true;
}

namespace {

struct Candidate
{
    int index = -1;
    bool turned = false;
    bool operator==(const Candidate&) const = default;
};

} // namespace

const CPaperPickerPgContext::Paper* CPaperPickerPgContext::PickBestPaper(bool script, int alignment, float width,
                                                                        float height, DevMode& dm, int cutDirection)
{
    dm.fields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    dm.fields |= DM_ORIENTATION | DM_PAPERSIZE;
    QList<Candidate> refused;
    std::optional<Candidate> firstChoice;
    bool firstScan = true;

    const auto sheet = [this](const Candidate& c) {
        const Paper& p = m_papers.at(c.index);
        return c.turned ? std::pair{p.height, p.width} : std::pair{p.width, p.height};
    };
    // Smaller: by the paper's area, then by the sheet's height.
    const auto smaller = [&](const Candidate& a, const Candidate& b) {
        const Paper& pa = m_papers.at(a.index);
        const Paper& pb = m_papers.at(b.index);
        const float areaA = pa.width * pa.height, areaB = pb.width * pb.height;
        if (areaA != areaB)
            return areaA < areaB;
        // Both ways of laying one paper have the same area, so the height decides: a 3 x 3 item on
        // 4 x 6 paper takes it turned, with height 4 instead of 6.
        return sheet(a).second < sheet(b).second;
    };

    // Each round either returns or refuses one more candidate, and refused ones are not chosen
    // again, so the loop ends after at most two refusals per paper.
    for (;;) {
        std::optional<Candidate> best;
        std::optional<Candidate> largest;
        for (int i = 0; i < m_papers.size(); ++i) {
            const Paper& p = m_papers.at(i);
            // Windows keeps the paper numbers from DMPAPER_USER, 256, upwards for papers that
            // drivers define.
            if (m_settings.UseCustomSizesOnly && p.id <= 255)
                continue;
            for (const bool turned : {false, true}) {
                const Candidate c{i, turned};
                if (refused.contains(c))
                    continue;
                const auto [sw, sh] = sheet(c);
                if (IndexLineFits(script, alignment, width, height, sw, sh)) {
                    if (!best || smaller(c, *best))
                        best = c;
                } else if (!best) {
                    // The largest entry, turned to the item's orientation.
                    const Candidate matched{i, (p.width > p.height) != (width > height)};
                    if (matched != c || refused.contains(matched))
                        continue;
                    if (!largest || smaller(*largest, matched))
                        largest = matched;
                }
            }
        }
        const std::optional<Candidate> choice = best ? best : largest;
        if (firstScan) {
            firstChoice = choice;
            firstScan = false;
        }
        if (!choice) {
            // Nothing was available even in the first scan, for example with an empty list.
            // Without the two fields the driver's default applies.
            if (!firstChoice) {
                dm.fields &= ~(DM_ORIENTATION | DM_PAPERSIZE);
                dm.orientation = 0;
                dm.paperSize = 0;
                return nullptr;
            }
            // Every candidate was refused, so the best one of the first scan is used after all
            // rather than printing nothing.
            const Paper& p = m_papers.at(firstChoice->index);
            dm.paperSize = p.id;
            dm.orientation = firstChoice->turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            return &p;
        }
        const Paper& p = m_papers.at(choice->index);
        dm.paperSize = p.id;
        dm.orientation = choice->turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (DriverAccepts(dm, cutDirection))
            return &p;
        refused.append(*choice);
    }
}

PrinterDC* CPaperPickerPgContext::SelectPaper(bool script, int alignment, float width, float height, int copies,
                                              const CutList& cutList)
{
    m_devMode.fields |= DM_COPIES;
    m_devMode.copies = static_cast<short>(std::clamp(copies, 1, 9999));
    const Paper* paper = PickBestPaper(script, alignment, width, height, m_devMode, cutList.direction);
    if (paper) {
        if (const PrinterPaper* named = m_dc.GetCaps().PaperById(paper->id))
            m_devMode.SetPaper(named->id, named->width, named->length, named->name);
        // Leaves the paper number alone to name the paper, whatever fields SetPaper has set.
        m_devMode.fields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    }
    const bool check = paper && (m_devMode.fields & DM_ORIENTATION);
    if (!ResetWithCheck([&] {
            if (!check || m_dc.DeviceCaps(PHYSICALWIDTH) == m_dc.DeviceCaps(PHYSICALHEIGHT) ||
                paper->width == paper->height)
                return false;
            const bool pageLandscape = m_dc.DeviceCaps(PHYSICALWIDTH) > m_dc.DeviceCaps(PHYSICALHEIGHT);
            // 8.5 x 11 paper with landscape should give a wide page. Square papers and square
            // pages show no direction, so they are left out above.
            const bool should = (paper->width > paper->height) != (m_devMode.orientation == DMORIENT_LANDSCAPE);
            return pageLandscape != should;
        }))
        return nullptr;
    m_rotation = DefaultRotation();
    return &m_dc;
}

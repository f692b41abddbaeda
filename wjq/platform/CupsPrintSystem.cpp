/*
 * Answers questions about printers from the CUPS spooler and starts print jobs on it. Methods that
 * need one printer look it up by name through NamedDest, and the owning pointers DestPtr and
 * InfoPtr release what libcups handed out when the method returns. Capabilities does the bulk of
 * the work: it turns the IPP attributes of a destination into papers, orientations, resolution,
 * copies and options, in the tenths of a millimetre and paper ids that DevMode stores.
 * DeviceIcmProfile reads such a record to choose between grey and colour profiles. The methods
 * here keep nothing between calls, so each call starts from the destinations again.
 */
#include "platform/CupsPrintSystem.h"

#include "platform/CupsPrintJob.h"
#include "platform/WindowsPaperNumber.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QSet>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace {

struct DestDeleter
{
    // A destination from cupsGetNamedDest is a list of one, so it is freed as such, with its name
    // and options.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct InfoDeleter
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

// The destination of a printer; null when the spooler does not know it. An empty name would ask
// for the default printer, so it is refused here.
DestPtr NamedDest(const QString& printer)
{
    if (printer.isEmpty())
        return nullptr;
    const QByteArray name = printer.toUtf8();
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
}

// Hundredths of a millimetre (IPP) to tenths.
int Tenths(int hundredths) { return static_cast<int>(std::lround(hundredths / 10.0)); }

// A null from libcups becomes an empty string, so callers need only test isEmpty. The text is
// copied, so it outlives the structure it came from.
QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// A value of an attribute as option text: keywords and names as they are, numbers in decimal.
QString ValueText(ipp_attribute_t* attr, int index)
{
    // Other value types give an empty string, which Capabilities leaves out of the choices. An
    // enum keeps its number: a print-quality of 4 becomes "4".
    switch (ippGetValueTag(attr))
    {
    case IPP_TAG_INTEGER:
    case IPP_TAG_ENUM:
        return QString::number(ippGetInteger(attr, index));
    case IPP_TAG_KEYWORD:
    case IPP_TAG_NAME:
    case IPP_TAG_NAMELANG:
    case IPP_TAG_TEXT:
    case IPP_TAG_TEXTLANG:
        return Text(ippGetString(attr, index, nullptr));
    default:
        return QString();
    }
}

// The further options that the dialog offers, when the printer has a choice in them.
constexpr const char* kOfferedOptions[] = {"print-color-mode", "print-quality", "media-type",
                                           "media-source",     "sides",         "output-bin"};

} // namespace

QStringList CupsPrintSystem::Printers()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    // A destination with an instance is a saved set of options for a printer that is listed
    // anyway, so it is left out.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names.append(Text(dests[i].name));
    // The names were copied by Text, so the list can go before they are returned.
    cupsFreeDests(count, dests);
    return names;
}

QString CupsPrintSystem::DefaultPrinter()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    // Stops at the first default that has a name. A default that is an instance gives just the
    // name of its printer, and without a default the result is empty.
    for (int i = 0; i < count && name.isEmpty(); ++i)
        if (dests[i].is_default)
            name = Text(dests[i].name);
    cupsFreeDests(count, dests);
    return name;
}

bool CupsPrintSystem::HasPrinter(const QString& printer)
{
    return NamedDest(printer) != nullptr;
}

bool CupsPrintSystem::DriverName(const QString& printer, QString& driver)
{
    const DestPtr dest = NamedDest(printer);
    if (!dest)
        return false;
    // A printer that states no model gives an empty driver and still true; false means only that
    // the printer was not found.
    driver = Text(cupsGetOption("printer-make-and-model", dest->num_options, dest->options));
    return true;
}

// Collects everything in a local record and assigns caps at the very end, so a false return leaves
// the caller's record as it was. An attribute that the printer does not report keeps the initial
// value of PrinterCapabilities.
bool CupsPrintSystem::Capabilities(const QString& printer, PrinterCapabilities& caps)
{
    const DestPtr dest = NamedDest(printer);
    if (!dest)
        return false;
    http_t* http = CUPS_HTTP_DEFAULT;
    const InfoPtr info(cupsCopyDestInfo(http, dest.get()));
    if (!info)
        return false;

    PrinterCapabilities out;
    out.driver = Text(cupsGetOption("printer-make-and-model", dest->num_options, dest->options));

    // Papers: one entry per media name (a borderless variant of a size is not a paper of its own).
    const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
    const int mediaCount = cupsGetDestMediaCount(http, dest.get(), info.get(), flags);
    QSet<QString> seen;
    for (int i = 0; i < mediaCount; ++i)
    {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, dest.get(), info.get(), i, flags, &size))
            continue;
        const QString media = Text(size.media);
        // Entries without a positive width and length are of no use as papers. The first entry of
        // a name wins, so its margins are the ones kept.
        if (media.isEmpty() || seen.contains(media) || size.width <= 0 || size.length <= 0)
            continue;
        seen.insert(media);
        PrinterPaper paper;
        paper.media = media;
        paper.name = Text(cupsLocalizeDestMedia(http, dest.get(), info.get(), flags, &size));
        if (paper.name.isEmpty())
            paper.name = media;
        // The nominal size of a named paper (A4 is 210 mm wide, not the 595 points of a PPD).
        const pwg_media_t* nominal = pwgMediaForPWG(size.media);
        // For example, 595 points are 20990 hundredths and would give 2099 tenths, where the
        // nominal 21000 gives 2100. The margins below still come from the printer's own entry.
        paper.width = Tenths(nominal ? nominal->width : size.width);
        paper.length = Tenths(nominal ? nominal->length : size.length);
        paper.left = Tenths(size.left);
        paper.top = Tenths(size.top);
        paper.right = Tenths(size.right);
        paper.bottom = Tenths(size.bottom);
        const int number = WindowsPaperNumber(media);
        // Papers without a Windows number get 256 plus their index in the list. This must be
        // worked out before the append: with three papers already stored, the next one is index 3
        // and gets id 259.
        paper.id = number > 0 ? number : 256 + out.papers.size();
        out.papers.append(paper);
    }
    // The printer's "media-default" (cupsGetDestMediaDefault prefers the locale's size to it).
    QString defaultMedia;
    if (ipp_attribute_t* media = cupsFindDestDefault(http, dest.get(), info.get(), CUPS_MEDIA))
        defaultMedia = Text(ippGetString(media, 0, nullptr));
    cups_size_t defaultSize{};
    if (defaultMedia.isEmpty() && cupsGetDestMediaDefault(http, dest.get(), info.get(), flags, &defaultSize))
        defaultMedia = Text(defaultSize.media);
    // Media names are unique in the list, so at most one paper matches.
    for (int i = 0; i < out.papers.size(); ++i)
        if (out.papers.at(i).media == defaultMedia)
            out.defaultPaper = i;
    // A default that is not among the papers falls back to the first one.
    if (out.defaultPaper < 0 && !out.papers.isEmpty())
        out.defaultPaper = 0;

    // Custom sizes: the range that "media-supported" states with its custom_min_ and custom_max_.
    if (ipp_attribute_t* media = cupsFindDestSupported(http, dest.get(), info.get(), CUPS_MEDIA))
    {
        for (int i = 0; i < ippGetCount(media); ++i)
        {
            const char* keyword = ippGetString(media, i, nullptr);
            if (!keyword)
                continue;
            // The 11 characters compared are the whole prefix. A keyword such as custom_min_3x5in
            // then gives a width of 762 and a length of 1270 tenths.
            const bool isMin = qstrncmp(keyword, "custom_min_", 11) == 0;
            const bool isMax = qstrncmp(keyword, "custom_max_", 11) == 0;
            if (!isMin && !isMax)
                continue;
            if (pwg_media_t* pwg = pwgMediaForPWG(keyword))
            {
                (isMin ? out.customMinWidth : out.customMaxWidth) = Tenths(pwg->width);
                (isMin ? out.customMinLength : out.customMaxLength) = Tenths(pwg->length);
            }
        }
        // A range counts only when both maxima are known and neither minimum exceeds its maximum;
        // a lone custom_min_ keyword does not turn custom sizes on.
        out.customSizes = out.customMaxWidth > 0 && out.customMaxLength > 0 &&
                          out.customMinWidth <= out.customMaxWidth && out.customMinLength <= out.customMaxLength;
    }

    if (ipp_attribute_t* orientations =
            cupsFindDestSupported(http, dest.get(), info.get(), CUPS_ORIENTATION))
    {
        // Only the two orientations that DevMode can hold are taken over; the reverse ones are
        // passed by.
        QList<short> list;
        for (int i = 0; i < ippGetCount(orientations); ++i)
        {
            const int value = ippGetInteger(orientations, i);
            if (value == IPP_ORIENT_PORTRAIT && !list.contains(DMORIENT_PORTRAIT))
                list.append(DMORIENT_PORTRAIT);
            if (value == IPP_ORIENT_LANDSCAPE && !list.contains(DMORIENT_LANDSCAPE))
                list.append(DMORIENT_LANDSCAPE);
        }
        // An empty result is not stored, because the default below is taken from the first element
        // of this list.
        if (!list.isEmpty())
            out.orientations = list;
    }
    if (ipp_attribute_t* orientation = cupsFindDestDefault(http, dest.get(), info.get(), CUPS_ORIENTATION))
        if (ippGetInteger(orientation, 0) == IPP_ORIENT_LANDSCAPE && out.orientations.contains(DMORIENT_LANDSCAPE))
            out.defaultOrientation = DMORIENT_LANDSCAPE;
    // The default has to be one of the orientations offered.
    if (!out.orientations.contains(out.defaultOrientation))
        out.defaultOrientation = out.orientations.constFirst();

    // Without a default resolution, the first supported one is used.
    ipp_attribute_t* resolution = cupsFindDestDefault(http, dest.get(), info.get(), "printer-resolution");
    if (!resolution)
        resolution = cupsFindDestSupported(http, dest.get(), info.get(), "printer-resolution");
    if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION)
    {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(resolution, 0, &y, &units);
        // DevMode counts in dots per inch: 118 dots per centimetre become 299.72, rounded to 300.
        // Only the horizontal resolution is kept.
        const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
        if (dpi > 0)
            out.dpi = dpi;
    }
    if (ipp_attribute_t* copies = cupsFindDestSupported(http, dest.get(), info.get(), CUPS_COPIES))
    {
        int upper = 0;
        // ippGetRange returns the lower bound and fills upper, so upper is tested after the call.
        // The cap is the largest number of copies that DevMode::Parse accepts.
        if (ippGetValueTag(copies) == IPP_TAG_RANGE && ippGetRange(copies, 0, &upper) >= 1 && upper >= 1)
            out.maxCopies = std::min(upper, 9999);
    }

    for (const char* name : kOfferedOptions)
    {
        ipp_attribute_t* supported = cupsFindDestSupported(http, dest.get(), info.get(), name);
        // An option with a single value leaves nothing to choose.
        if (!supported || ippGetCount(supported) < 2)
            continue;
        PrinterOption option;
        option.name = QString::fromLatin1(name);
        option.label = Text(cupsLocalizeDestOption(http, dest.get(), info.get(), name));
        for (int i = 0; i < ippGetCount(supported); ++i)
        {
            const QString value = ValueText(supported, i);
            if (value.isEmpty())
                continue;
            const QByteArray valueBytes = value.toUtf8();
            option.choices.append(
                {value, Text(cupsLocalizeDestValue(http, dest.get(), info.get(), name, valueBytes.constData()))});
        }
        // Counted again, since values without a text form were dropped above.
        if (option.choices.size() < 2)
            continue;
        if (ipp_attribute_t* def = cupsFindDestDefault(http, dest.get(), info.get(), name))
            option.defaultValue = ValueText(def, 0);
        bool known = false;
        for (const PrinterOption::Choice& choice : option.choices)
            known = known || choice.value == option.defaultValue;
        // The default must be one of the choices, so a missing or unlisted one is replaced by the
        // first choice.
        if (!known)
            option.defaultValue = option.choices.constFirst().value;
        out.options.append(option);
    }

    caps = out;
    return true;
}

// Returns the path of the first profile in the PPD that suits the output, or an empty string when
// there is none. Whether the file exists is not checked here.
QString CupsPrintSystem::DeviceIcmProfile(const QString& printer, const QByteArray& devMode)
{
    if (!HasPrinter(printer))
        return QString();
    DevMode dm;
    // A device mode that cannot be parsed counts as colour output.
    const bool monochrome = DevMode::Parse(devMode, dm) && dm.Option(QStringLiteral("print-color-mode")) ==
                                                               QLatin1String("monochrome");

    // The profile comes from the PPD, which CUPS hands out as a temporary copy.
    const QByteArray name = printer.toUtf8();
    // The empty path and the zero time ask cupsGetPPD3 for a fresh temporary file, whose name it
    // writes here. Removing that file is up to this method.
    char path[1024] = "";
    time_t modified = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, name.constData(), &modified, path, sizeof path) != HTTP_STATUS_OK)
    {
        // A failed request can still have left a file behind.
        if (path[0])
            unlink(path);
        return QString();
    }
    ppd_file_t* ppd = ppdOpenFile(path);
    // ppdOpenFile has read the whole PPD into memory by now, so the file can go whether or not
    // that succeeded.
    unlink(path);
    if (!ppd)
        return QString();
    QString chosen;
    for (ppd_attr_t* attr = ppdFindAttr(ppd, "cupsICCProfile", nullptr); attr;
         attr = ppdFindNextAttr(ppd, "cupsICCProfile", nullptr))
    {
        // The qualifier is ColorModel.MediaType.Resolution; a grey profile fits only monochrome output.
        const QString colorModel = Text(attr->spec).section(QLatin1Char('.'), 0, 0);
        const bool grey = colorModel.startsWith(QLatin1String("Gray"), Qt::CaseInsensitive) ||
                          colorModel.startsWith(QLatin1String("Black"), Qt::CaseInsensitive);
        // An entry with an empty colour model suits both kinds of output; otherwise grey must go
        // with monochrome and colour with colour.
        if (!attr->value || (grey != monochrome && !colorModel.isEmpty()))
            continue;
        chosen = Text(attr->value);
        break;
    }
    ppdClose(ppd);
#pragma GCC diagnostic pop
    // A relative name is looked up under the CUPS data directory: office.icc becomes
    // /usr/share/cups/profiles/office.icc unless CUPS_DATADIR names another place.
    if (!chosen.isEmpty() && !chosen.startsWith(QLatin1Char('/')))
    {
        const char* dataDir = getenv("CUPS_DATADIR");
        chosen = (dataDir && *dataDir ? Text(dataDir) : QStringLiteral("/usr/share/cups")) +
                 QStringLiteral("/profiles/") + chosen;
    }
    return chosen;
}

std::unique_ptr<PrintJob> CupsPrintSystem::CreateJob(const QString& printer, const QString& title,
                                                    const QList<QPair<QString, QString>>& options, QString& error)
{
    return CupsPrintJob::Create(printer, title, options, error);
}

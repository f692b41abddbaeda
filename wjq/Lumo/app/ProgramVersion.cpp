/*
 * Gathers the version values fixed at compile time and composes the line shown to the user. In an
 * ordinary build the private fields stay empty and privateBuild false, which selects the short
 * form.
 */
#include "Lumo/app/ProgramVersion.h"

#include "Lumo/app/AppStrings.h"

namespace
{
const QString kDot = QStringLiteral(" \u00B7 ");
} // namespace

ProgramVersion ProgramVersion::OfProgram()
{
    ProgramVersion v;
    v.productName = LoadAppString(IDS_PRODUCT_NAME);
    v.productVersion = QStringLiteral(QUILLMARK_VERSION_STRING);
    v.legalCopyright = QStringLiteral("Copyright \u00A9 2026 Brackenly");
#ifdef QUILLMARK_PRIVATE_BUILD
    // QStringLiteral needs these macros to expand to quoted string literals.
    v.privateBuild = true;
    v.privateBuildText = QStringLiteral("Built by hand");
    v.buildComputer = QStringLiteral(QUILLMARK_BUILD_COMPUTER);
    v.buildUser = QStringLiteral(QUILLMARK_BUILD_USER);
    v.buildDate = QStringLiteral(QUILLMARK_BUILD_DATE);
#endif
    return v;
}

CString ProgramVersion::VersionLine() const
{
    if (!privateBuild)
        return productName + QStringLiteral(" Version ") + productVersion;
    CString line = QStringLiteral("Private build") + kDot;
    // Computer PC1 and user ann give \\PC1\ann; if either is empty, the other is dropped too and
    // the line reads "Built by hand".
    if (!buildComputer.isEmpty() && !buildUser.isEmpty())
        line += QStringLiteral("\\\\") + buildComputer + QLatin1Char('\\') + buildUser;
    else
        line += privateBuildText;
    if (!buildDate.isEmpty())
        line += kDot + buildDate;
    return line;
}

/*
 * Turns a table of gammas and chromaticities into colour-space data ready for use. GetData takes a
 * code, finds its row and, on the first request for that code, has ComputeEndpoints work out the
 * matrix adapted to D50; later requests share the same object. Codes index the row and name tables
 * directly, with a blank entry at 0, whereas the slots for built data start at code 1 and are
 * offset by one. A new space therefore needs an entry at the same position in both tables.
 */
#include "Ostra/StandardColorSpaces.h"

#include "Ostra/Matrix3.h"

#include <mutex>

namespace
{

// code, display name, gamma, red, green, blue and white chromaticities (x, y).
constexpr StandardSpaceRow kRows[StandardColorSpaces::Count + 1] = {
    {"", 0.0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"sRGB", 2.2, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.329}},
    {"Adobe RGB (1998)", 2.19921875, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, {0.3127, 0.329}},
    {"Apple RGB", 1.8, {0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}, {0.3127, 0.329}},
    {"CIE RGB", 2.2, {0.735, 0.265}, {0.274, 0.717}, {0.167, 0.009}, {0.3333, 0.3333}},
    {"ColorMatch RGB", 1.8, {0.63, 0.34}, {0.295, 0.605}, {0.155, 0.077}, {0.3457, 0.3585}},
    {"NTSC (1953)", 2.2, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.3101, 0.3162}},
    {"EBU (PAL/SECAM)", 2.2, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, {0.3127, 0.329}},
    {"SMPTE-C", 2.2, {0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}, {0.3127, 0.329}},
    {"Wide Gamut RGB", 2.2, {0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}, {0.3457, 0.3585}},
};

// The names inside profile descriptions; they differ from the display names for 6 and 7.
const char* const kProfileNames[StandardColorSpaces::Count + 1][2] = {
    {nullptr, nullptr},          {"sRGB", "sRGB IEC61966-2.1"}, {"Adobe RGB (1998)", nullptr},
    {"Apple RGB", nullptr},      {"CIE RGB", nullptr},          {"ColorMatch RGB", nullptr},
    {"NTSC", nullptr},           {"PAL/SECAM", nullptr},        {"SMPTE-C", nullptr},
    {"Wide Gamut RGB", nullptr},
};

// The white that ComputeEndpoints adapts to, as XYZ with Y scaled to 1.
constexpr std::array<double, 3> kD50 = {0.9642, 1.0, 0.8249};

// The cone matrix of the adaptation. Its first element is 0.8961 where the published Bradford
// matrix has 0.8951; the spaces' numbers have always been made with it, so it stays.
const Matrix3 kCone = {{{{0.8961, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}}};

// XYZ of a chromaticity at Y = 1. The sRGB red (0.64, 0.33) becomes about (1.9394, 1, 0.0909). y
// must not be 0, which rules out the blank row.
std::array<double, 3> xyzOf(const double xy[2])
{
    return {xy[0] / xy[1], 1.0, (1.0 - xy[0] - xy[1]) / xy[1]};
}

} // namespace

const StandardSpaceRow& StandardColorSpaces::Row(int code)
{
    // Other codes share the blank row, so the reference is valid for any int.
    return code >= 1 && code <= Count ? kRows[code] : kRows[0];
}

void StandardColorSpaces::ComputeEndpoints(const StandardSpaceRow& row, double endpoints[9])
{
    Matrix3 p;
    const std::array<double, 3> primaries[3] = {xyzOf(row.red), xyzOf(row.green), xyzOf(row.blue)};
    // Each primary becomes a column of the matrix.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            p.m[r][c] = primaries[c][r];
    const std::array<double, 3> white = xyzOf(row.white);
    // Solving for the white gives the amount of each primary that together make it; the diagonal
    // on the right scales the columns by these amounts, so red, green and blue at full add up to
    // the row's white.
    const Matrix3 n = p * Matrix3::Diagonal(p.Solve(white));

    const std::array<double, 3> coneD50 = kCone * kD50;
    const std::array<double, 3> coneWhite = kCone * white;
    // One factor per cone response, D50 over the row's white, so that this white lands on kD50 and
    // the finished columns add up to it, rounding aside.
    const Matrix3 d = Matrix3::Diagonal({coneD50[0] / coneWhite[0], coneD50[1] / coneWhite[1], coneD50[2] / coneWhite[2]});
    // Read from the right: RGB to XYZ, to cone responses, scaled, and back to XYZ.
    const Matrix3 adapted = kCone.Inverse() * d * kCone * n;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            endpoints[3 * c + r] = adapted.m[r][c];
}

std::shared_ptr<const ColorSpace::Data> StandardColorSpaces::GetData(int code)
{
    if (code < 1 || code > Count)
        return nullptr;
    // One flag per code, so building one space does not hold up requests for another. If the build
    // throws, the flag stays unset and the next request tries again.
    static std::once_flag once[Count];
    static std::shared_ptr<const ColorSpace::Data> table[Count];
    std::call_once(once[code - 1], [code] {
        auto data = std::make_shared<ColorSpace::Data>();
        data->kind = ColorSpace::Data::KindIndex | ColorSpace::Data::KindNumeric;
        data->index = code;
        const StandardSpaceRow& row = Row(code);
        double endpoints[9];
        ComputeEndpoints(row, endpoints);
        for (int i = 0; i < 9; ++i)
            data->endpoints[i] = float(endpoints[i]);
        for (float& gamma : data->gammas)
            gamma = float(row.gamma);
        table[code - 1] = std::move(data);
    });
    // call_once has completed by now and the slot is not written again, so reading it needs no
    // lock.
    return table[code - 1];
}

bool MatchStandardSpaceName(int code, const CString& text)
{
    if (code < 1 || code > StandardColorSpaces::Count)
        return false;
    // An unused second name is null, hence the test. The whole text has to match; a description
    // with extra words does not.
    for (const char* name : kProfileNames[code])
        if (name && text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

/*
 * Finds the Windows number for a PWG media name by cutting off the size part and searching a fixed
 * table for the rest. The search runs from the top and stops at the first match, so names must be
 * unique but their order is free. Numbers are written out because the Windows numbering has gaps
 * here, for instance between 41 and 43.
 */
#include "platform/WindowsPaperNumber.h"

namespace {

// One table row; the name must leave out the size, or the comparison can't succeed.
struct Entry
{
    const char* pwgClassAndName; // the PWG name without its size part
    int number;
};

// The sizes that Windows numbers, by their PWG names.
constexpr Entry kNumbers[] = {
    {"na_letter", 1},     {"na_ledger", 3},      {"na_legal", 5},        {"na_invoice", 6},
    {"na_executive", 7},  {"iso_a3", 8},         {"iso_a4", 9},          {"iso_a5", 11},
    {"jis_b4", 12},       {"jis_b5", 13},        {"na_foolscap", 14},    {"na_quarto", 15},
    {"na_10x14", 16},     {"na_11x17", 17},      {"na_number-9", 19},    {"na_number-10", 20},
    {"na_number-11", 21}, {"na_number-12", 22},  {"na_number-14", 23},   {"na_c", 24},
    {"na_d", 25},         {"na_e", 26},          {"iso_dl", 27},         {"iso_c5", 28},
    {"iso_c3", 29},       {"iso_c4", 30},        {"iso_c6", 31},         {"iso_c6c5", 32},
    {"iso_b4", 33},       {"iso_b5", 34},        {"iso_b6", 35},         {"om_italian", 36},
    {"na_monarch", 37},   {"na_personal", 38},   {"na_fanfold-us", 39},  {"na_fanfold-eur", 40},
    {"na_german-legal-fanfold", 41}, {"jpn_hagaki", 43}, {"na_9x11", 44}, {"na_10x11", 45},
    {"na_invite", 47},    {"na_letter-extra", 50}, {"na_legal-extra", 51}, {"na_arch-b", 52},
    {"iso_a4-extra", 53}, {"na_letter-plus", 60}, {"iso_a4-tab", 62},     {"iso_a5-extra", 64},
    {"iso_b5-extra", 65}, {"iso_a2", 66},        {"iso_a3-extra", 68},   {"jpn_oufuku", 69},
    {"iso_a6", 70},       {"jpn_kaku2", 71},     {"jpn_kaku3", 72},      {"jpn_chou3", 73},
    {"jpn_chou4", 74},    {"jis_b6", 88},        {"na_12x11", 90},       {"jpn_you4", 91},
    {"prc_16k", 93},      {"prc_32k", 94},       {"prc_1", 96},          {"prc_2", 97},
    {"prc_3", 98},        {"prc_4", 99},         {"prc_5", 100},         {"prc_6", 101},
    {"prc_7", 102},       {"prc_8", 103},        {"prc_10", 105},
};

} // namespace

int WindowsPaperNumber(const QString& pwgMediaName)
{
    // class_name_size: the name is everything before the last '_'.
    const int lastUnderscore = pwgMediaName.lastIndexOf(QLatin1Char('_'));
    // Covers a missing underscore (-1) and one at the very start (0), neither of which leaves a
    // name.
    if (lastUnderscore <= 0)
        return 0;
    // "na_number-10_4.125x9.5in" becomes "na_number-10" and gives 20. A name passed without its
    // size loses its last part instead: "iso_a4" becomes "iso" and gives 0.
    const QString name = pwgMediaName.left(lastUnderscore);
    // The comparison is exact and case-sensitive.
    for (const Entry& entry : kNumbers)
        if (name == QLatin1String(entry.pwgClassAndName))
            return entry.number;
    return 0;
}

/*
 * Checks how MostElongated chooses the sheet with the largest ratio of long to short side and
 * turns it to the orientation of a given size, and what the five-argument PaperSize constructor
 * fills in. The lists are built from plain width and height pairs, whose order matters because it
 * settles ties.
 */
#include "Lumo/print/PaperSizeList.h"
#include <gtest/gtest.h>

namespace {

PaperSizeList ListOf(std::initializer_list<std::pair<int, int>> sizes)
{
    PaperSizeList list;
    for (auto [w, h] : sizes)
        list.sizes.append(PaperSize(CString(), w, h));
    return list;
}

struct ElongatedCase
{
    const char* what;
    std::initializer_list<std::pair<int, int>> entries;
    PaperSizeList::Size given;
    PaperSizeList::Size expected;
};

TEST(PaperSizeList, MostElongatedTable)
{
    // A 4000x2000 entry asked for with {1, 2} comes back as 2000x4000: the given size lends its
    // orientation, not its measurements, unless the list is empty and it is returned itself.
    const ElongatedCase cases[] = {
        {"ratio 1.43 beats 1.25, landscape", {{5000, 3500}, {10000, 8000}}, {6000, 4000}, {5000, 3500}},
        {"ratio 1.43 beats 1.25, portrait", {{5000, 3500}, {10000, 8000}}, {4000, 6000}, {3500, 5000}},
        {"square given size counts as portrait", {{5000, 3500}}, {4000, 4000}, {3500, 5000}},
        {"empty list, landscape", {}, {7000, 5000}, {7000, 5000}},
        {"empty list, portrait", {}, {5000, 7000}, {5000, 7000}},
        {"single square entry", {{4000, 4000}}, {6000, 4000}, {4000, 4000}},
        {"equal ratios keep the earlier entry", {{4000, 2000}, {2000, 4000}, {8000, 4000}}, {1, 2}, {2000, 4000}},
        {"later larger ratio wins", {{4000, 3000}, {2500, 7500}}, {2, 1}, {7500, 2500}},
    };
    for (const ElongatedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PaperSizeList list = ListOf(c.entries);
        EXPECT_EQ(list.MostElongated(c.given, false), c.expected);
    }
}

TEST(PaperSizeList, UsableOnlySkipsUnusableEntries)
{
    // The first entry has ratio 9 against 1.43, so it wins whenever it is allowed to take part.
    PaperSizeList list = ListOf({{9000, 1000}, {5000, 3500}});
    list.sizes[0].usable = false;
    EXPECT_EQ(list.MostElongated({2, 1}, true), (PaperSizeList::Size{5000, 3500}));
    EXPECT_EQ(list.MostElongated({2, 1}, false), (PaperSizeList::Size{9000, 1000}));

    // With no usable entry left, the result is the same as for an empty list: the given size.
    list.sizes[1].usable = false;
    EXPECT_EQ(list.MostElongated({2, 1}, true), (PaperSizeList::Size{2, 1}));
}

TEST(PaperSize, MadeUsableWithEmptyLabel)
{
    const PaperSize p(QStringLiteral("A"), 3, 4, 5, 6);
    EXPECT_EQ(p.kind, 6);
    EXPECT_TRUE(p.label.isEmpty());
    EXPECT_EQ(p.name, QStringLiteral("A"));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 4);
    EXPECT_EQ(p.extra, 5);
    EXPECT_TRUE(p.usable);
}

} // namespace

/*
 * Takes tokens off the front of a bar-separated line. Quotes protect bars, and a doubled quote
 * inside them stands for one.
 */
#include "Lumo/foundation/QuotedToken.h"

#include <QStringList>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(QuotedToken, Table)
{
    const struct
    {
        const char* line;
        const char* token;
        const char* rest;
    } cases[] = {
        {"", "", ""},
        {"a|b", "a", "b"},
        {"\"x\"\"y\"|z", "x\"y", "z"},
        {"\"abc", "abc", ""},
        {"a|", "a", ""},
        {"abc", "abc", ""},
        {"\"a|b\"", "a|b", ""},        // no closing quote before a bar: up to the last quote
        {"a\"\"b|c", "a\"\"b", "c"},    // unquoted tokens stand as they are
        {"\"\"|x", "", "x"},
        {"|x", "", "x"},
    };
    for (const auto& c : cases)
    {
        // Needs a copy that can change, because the call cuts the token and its bar off the line.
        CString line = c.line;
        EXPECT_EQ(NextQuotedToken(line, '|'), QString(c.token)) << c.line;
        EXPECT_EQ(line, QString(c.rest)) << c.line;
    }
}

TEST(QuotedToken, WalksALine)
{
    CString line = "\"Lab | Print\"|sRGB|\"say \"\"hi\"\"\"";
    QStringList tokens;
    // An empty rest ends the walk, so "a|" would give one token and no empty second one.
    while (!line.isEmpty())
        tokens << NextQuotedToken(line, '|');
    EXPECT_EQ(tokens, QStringList({"Lab | Print", "sRGB", "say \"hi\""}));
}

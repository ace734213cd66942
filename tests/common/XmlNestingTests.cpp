/*
 * Runs xmlWithinBounds over small texts to pin down what counts towards the depth and what is
 * refused at any depth. Elements count while they are open; tags inside attribute values, comments
 * and CDATA do not. Two texts with markup declarations and a very deep one complete the picture.
 */
#include "common/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

TEST(XmlNesting, CountsOpenElementsOnly)
{
    struct Case
    {
        std::string text;
        int maxDepth;
        bool within;
    };
    // The root is level 1, so a, b and c inside each other need a bound of 3, while three elements
    // side by side need 1.
    const Case cases[] = {
        { "<a><b><c/></b></a>", 3, true },
        { "<a><b><c/></b></a>", 2, false },
        { "<a/><b/><c/>", 1, true },
        { "<?xml version=\"1.0\"?><a><b>x</b><b>y</b></a>", 2, true },
        { "<a x=\"<b><c>\" y='>'><d/></a>", 2, true },
        { "<a><!-- <b><c><d> --><e/></a>", 2, true },
        { "<a><![CDATA[<b><c><d>]]></a>", 1, true },
        { "<a><b>", 1, false },
        { "", 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlWithinBounds(c.text, c.maxDepth), c.within) << c.text;
}

TEST(XmlNesting, RefusesMarkupDeclarations)
{
    EXPECT_FALSE(xmlWithinBounds("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", 10));
    EXPECT_FALSE(xmlWithinBounds("<a><!ENTITY e \"x\"></a>", 10));
    EXPECT_TRUE(xmlWithinBounds("<a x=\"<!DOCTYPE\"/>", 10));
}

TEST(XmlNesting, AHundredThousandOpenElementsStopAtTheBound)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    EXPECT_FALSE(xmlWithinBounds(text, 64));
    EXPECT_TRUE(xmlWithinBounds(text, 100000));
}

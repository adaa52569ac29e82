/*
 * Checks the property list reader and writer. Values built in memory are written as XML and read
 * back to show that nothing is lost, and then damaged, lenient, very deep and self-sharing inputs
 * go to the reader alone. A refused input gives an empty result, so the tests assert that a result
 * exists before they look inside it. Much of the weight is on limits that must hold before
 * libplist sees the bytes, for both the XML and the binary form.
 */
#include "platform/plist.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hostile_files.h"
#include "support/plist_text.h"

namespace {

using platform::PlistValue;

using vantrel::test::plistDocument;

TEST(Plist, RoundTripKeepsKindsValuesAndKeyOrder) {
    PlistValue root = PlistValue::makeDict();
    root.set("carcolor", PlistValue::makeString("red"));
    root.set("arrScore",
             PlistValue::makeArray({PlistValue::makeString("120"), PlistValue::makeString("90")}));
    root.set("count", PlistValue::makeInteger(-42));
    // Reals and booleans are built by hand here: kind says which member holds the value, so the
    // two must be set together.
    PlistValue real;
    real.kind = PlistValue::Kind::Real;
    real.real = 0.5;
    root.set("slidevalue", real);
    PlistValue yes;
    yes.kind = PlistValue::Kind::Boolean;
    yes.boolean = true;
    root.set("flag", yes);
    // This text mixes the characters XML has to escape with quotes and multi-byte UTF-8, so a slip
    // in escaping or encoding shows up when it is compared after reading.
    root.set("text", PlistValue::makeString("a < b && c > d \"q\" 'é' 日本"));
    root.set("empty", PlistValue::makeString(""));
    root.set("carcolor", PlistValue::makeString("blue"));  // replaces, keeps its place

    const std::string xml = platform::toPlistXml(root);
    EXPECT_NE(xml.find("&lt;"), std::string::npos);
    EXPECT_NE(xml.find("&amp;"), std::string::npos);

    const auto back = platform::parsePlist(xml);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isDict());
    std::vector<std::string> keys;
    for (const auto& [k, v] : back->dict) keys.push_back(k);
    // Eight calls to set leave seven keys, because the second carcolor replaced the first.
    // Comparing vectors checks the order as well as the names.
    EXPECT_EQ(keys, (std::vector<std::string>{"carcolor", "arrScore", "count", "slidevalue", "flag",
                                              "text", "empty"}));
    EXPECT_EQ(back->find("carcolor")->string, "blue");
    ASSERT_TRUE(back->find("arrScore")->isArray());
    EXPECT_EQ(back->find("arrScore")->array.at(1).string, "90");
    // The kind is checked beside the value, since a number that came back as a string or a real
    // would be a loss too.
    EXPECT_EQ(back->find("count")->kind, PlistValue::Kind::Integer);
    EXPECT_EQ(back->find("count")->integer, -42);
    EXPECT_EQ(back->find("slidevalue")->kind, PlistValue::Kind::Real);
    EXPECT_DOUBLE_EQ(back->find("slidevalue")->real, 0.5);
    EXPECT_TRUE(back->find("flag")->boolean);
    EXPECT_EQ(back->find("text")->string, "a < b && c > d \"q\" 'é' 日本");
    EXPECT_TRUE(back->find("empty")->isString());
    EXPECT_EQ(back->find("missing"), nullptr);
    EXPECT_EQ(back->find("arrScore")->find("x"), nullptr);  // not a dictionary
}

TEST(Plist, RejectsWhatIsNotAPropertyList) {
    const std::string good = plistDocument("<dict><key>a</key><string>b</string></dict>");
    // The intact document must read first, or the failure of its truncated half below would prove
    // nothing.
    ASSERT_TRUE(platform::parsePlist(good));
    // The string of NULs is given its length, because a plain literal would end at the first one
    // and repeat the empty case.
    for (const std::string& bad : {
             std::string(), std::string("garbage"), std::string("\0\0\0", 3),
             good.substr(0, good.size() / 2),                               // truncated
             plistDocument("<dict><key>a</key><string>b</dict></string>"),  // mismatched
             std::string("bplist00"),  // binary header, no body
         }) {
        EXPECT_FALSE(platform::parsePlist(bad)) << bad;
    }
}

// What libplist accepts that a reader must still check itself: pinned so a library update
// that changes it is noticed.
TEST(Plist, LenientInputsParseToShapesTheCallerChecks) {
    // A key without a value is dropped: the caller sees the key as missing.
    const auto noValue = platform::parsePlist(plistDocument("<dict><key>a</key></dict>"));
    ASSERT_TRUE(noValue);
    EXPECT_TRUE(noValue->isDict());
    EXPECT_EQ(noValue->find("a"), nullptr);
    // A key followed directly by another key is refused as a whole, unlike the lone key above.
    EXPECT_FALSE(platform::parsePlist(
        plistDocument("<dict><key>a</key><key>b</key><string>c</string></dict>")));

    // Text without digits still gives an Integer of 0, so a caller cannot tell it from a real 0 by
    // kind or value.
    const auto notANumber = platform::parsePlist(plistDocument("<integer>abc</integer>"));
    ASSERT_TRUE(notANumber);
    EXPECT_EQ(notANumber->kind, PlistValue::Kind::Integer);
    EXPECT_EQ(notANumber->integer, 0);

    // The plist element and the header around it are not required.
    const auto bare = platform::parsePlist("<array><string>x</string></array>");
    ASSERT_TRUE(bare);
    ASSERT_TRUE(bare->isArray());
    EXPECT_EQ(bare->array.at(0).string, "x");

    const auto data = platform::parsePlist(plistDocument("<data>AAEC</data>"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->kind, PlistValue::Kind::Other);
}

TEST(Plist, DeepNestingIsRefusedAndBigFlatInputIsFine) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    EXPECT_FALSE(platform::parsePlist(plistDocument(deep)));

    std::string nested;
    for (int i = 0; i < 100; ++i) nested += "<array>";
    for (int i = 0; i < 100; ++i) nested += "</array>";
    EXPECT_TRUE(platform::parsePlist(plistDocument(nested)));

    PlistValue big = PlistValue::makeDict();
    std::vector<PlistValue> names;
    // 50,000 strings of 40 letters are 2,000,000 bytes, just under the 2,097,152 tested below. The
    // string tags add 17 bytes apiece, or 850,000, which takes the XML past it.
    for (int i = 0; i < 50000; ++i) names.push_back(PlistValue::makeString(std::string(40, 'n')));
    big.set("arrPlayerName", PlistValue::makeArray(std::move(names)));
    const std::string xml = platform::toPlistXml(big);
    EXPECT_GT(xml.size(), 2u << 20);
    const auto back = platform::parsePlist(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->find("arrPlayerName")->array.size(), 50000u);
}

// Binary lists are walked before libplist reads them (it recurses once per level, and copies a
// shared array once for each reference to it): deep or self-multiplying ones are refused at
// once, and the limit itself still reads.
TEST(Plist, BinaryNestingAndSharingAreBounded) {
    using vantrel::test::binaryArrayChain;
    using vantrel::test::nestedBinaryArrays;
    struct Case {
        const char* what;
        std::string bytes;
        bool reads;
    };
    // The numbers given to a chain are the references at each level, and they multiply: {1000,
    // 1000} comes to 1,000,000 copies and forty twos to 2^40, though few arrays are stored.
    const Case cases[] = {
        {"512 levels", nestedBinaryArrays(512), true},
        {"513 levels", nestedBinaryArrays(513), false},
        {"100,000 levels", nestedBinaryArrays(100000), false},
        {"a few shared arrays", binaryArrayChain({3, 3, 3}), true},
        {"2^40 copies of one array", binaryArrayChain(std::vector<int>(40, 2)), false},
        {"one array a million times", binaryArrayChain({1000, 1000}), false},
    };
    for (const Case& c : cases) {
        const auto read = platform::parsePlist(c.bytes);
        EXPECT_EQ(read.has_value(), c.reads) << c.what;
        if (read) {
            EXPECT_TRUE(read->isArray()) << c.what;
        }
    }
    // Shared arrays come back as full copies, so any path down the three levels must end in an
    // array of 3.
    auto shared = platform::parsePlist(binaryArrayChain({3, 3, 3}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->array.at(2).array.at(1).array.size(), 3u);
}

// libplist skips comments, CDATA sections, processing instructions and DOCTYPEs, and quoted
// attribute values: a closing tag inside one closes nothing, so the nesting check must not
// count it either. A plain list full of them still reads.
TEST(Plist, XmlNestingCountsOnlyTheTagsLibplistReads) {
    auto repeated = [](const std::string& unit, int n) {
        std::string body;
        for (int i = 0; i < n; ++i) body += unit;
        return plistDocument(body);
    };
    // Each unit opens one array and holds a decoy. A check that believed a hidden closing tag
    // would go up one and down one per unit and never notice 600 levels; the "/>" in the attribute
    // would likewise pass for an empty element.
    for (const std::string& deep : {
             vantrel::test::hiddenNesting(600),
             vantrel::test::hiddenNesting(200000),
             repeated("<array><string><![CDATA[</array>]]></string>", 600),
             repeated("<array><?pi </array>?>", 600),
             repeated("<array><!DOCTYPE x [</array>]>", 600),
             repeated("<array a=\"/>\">", 600),
         }) {
        // Only the first 200 characters are printed, as the longest input repeats its unit 200,000
        // times.
        EXPECT_FALSE(platform::parsePlist(deep)) << deep.substr(0, 200);
    }

    std::string nested;
    // Each level opens one array and shows two false closing tags, so a fooled count would change
    // by 1 - 2 = -1 per level. The space in the closing tags further down is legal XML and must
    // still close the array.
    for (int i = 0; i < 100; ++i) nested += "<array><!-- </array> --><?pi </array>?>";
    nested += "<string>a<![CDATA[<b></array>]]><!-- </string> -->c</string>";
    for (int i = 0; i < 100; ++i) nested += "</array >";
    const auto read = platform::parsePlist(plistDocument(nested));
    ASSERT_TRUE(read);
    const PlistValue* inner = &*read;
    // The root is level 1, so 99 steps lead to level 100, which holds the string. The size is
    // asserted before the index is used.
    for (int i = 1; i < 100; ++i) {
        ASSERT_TRUE(inner->isArray() && inner->array.size() == 1) << i;
        inner = &inner->array[0];
    }
    ASSERT_EQ(inner->array.size(), 1u);
    // The text around the CDATA section joins up with its contents, and the comment leaves nothing
    // behind.
    EXPECT_EQ(inner->array[0].string, "a<b></array>c");
}

// A NUL inside a binary list's UTF-16 text makes libplist abort; XML text cannot hold a NUL
// at all. Both kinds of file are refused whole, and good binary lists still read.
TEST(Plist, NulBytesInTextAreRefusedNotFatal) {
    // The length is passed along because these bytes contain NULs, where a string made from the
    // bare pointer would stop. It has to change whenever the bytes do.
    const auto bytes = [](const char* s, std::size_t n) { return std::string(s, n); };
    // plistlib's binary form of {"sound": "é"}, {"sound": "é\0b"} and {"é\0b": "NO"}.
    const std::string good = bytes(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x55\x73\x6f\x75\x6e\x64\x61\x00\xe9\x08"
        "\x0b\x11\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x14",
        55);
    const std::string nulValue = bytes(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x55\x73\x6f\x75\x6e\x64\x63\x00\xe9\x00"
        "\x00\x00\x62\x08\x0b\x11\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
        "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x18",
        59);
    const std::string nulKey = bytes(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x63\x00\xe9\x00\x00\x00\x62\x52\x4e\x4f"
        "\x08\x0b\x12\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x15",
        56);
    auto read = platform::parsePlist(good);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->find("sound"));
    // The file stores the letter as UTF-16, and the reader hands it back as the two bytes of its
    // UTF-8 form.
    EXPECT_EQ(read->find("sound")->string, "\xc3\xa9");
    EXPECT_FALSE(platform::parsePlist(nulValue));
    EXPECT_FALSE(platform::parsePlist(nulKey));
    // A binary list is read starting from the trailer at its end, so losing three bytes there
    // makes the whole file unreadable.
    EXPECT_FALSE(platform::parsePlist(good.substr(0, good.size() - 3))) << "cut trailer";
    // 45 counts the full text with its NUL: 6 + 5 + 1 + 6 for the dictionary tag and key, 8 + 3 +
    // 9 for the string, 7 for the closing tag. Without it the text would end after the b and fail
    // merely for being cut short.
    EXPECT_FALSE(
        platform::parsePlist(plistDocument(std::string("<dict><key>a</key><string>b\0c</string>"
                                                       "</dict>",
                                                       45))));
}

}  // namespace
